#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "points/point_source.h"

// Where a field exceeds its limit along the points of a run: each stretch
// of consecutive points at one height that all exceed it, from its first X
// to its last. The first few stretches are kept and the rest counted, so a
// grid of millions of points takes no more memory than a profile.

namespace quorvel::profile {

class ExceededStretches {
 public:
  // The next point of the run, in order, and whether it exceeds the limit.
  void add(const AskedLength& x, const AskedLength& y, bool exceeded);

  // A point apart from the run's order (a right-of-way edge): a stretch of
  // its own when it exceeds the limit.
  void addApart(const AskedLength& x, const AskedLength& y, bool exceeded);

  [[nodiscard]] bool any() const { return count() != 0; }

  // One line per stretch kept ("    from x = -3.00 m to x = 3.00 m at y =
  // 1.00 m", "    at x = 2.00 m, y = 1.00 m" for a single point), lengths
  // in `unit`, and
  // "    and 12 more stretches" for the rest.
  [[nodiscard]] std::string text(Unit unit) const;

  // How many stretches are listed one by one.
  static constexpr std::size_t kListed = 20;

 private:
  struct Stretch {
    AskedLength from, to, y;
  };

  [[nodiscard]] std::size_t count() const { return closed_ + (open_ ? 1 : 0); }
  void close();

  std::optional<Stretch> open_;  // the stretch the last point extends
  std::vector<Stretch> listed_;  // the first stretches, closed or open
  std::size_t closed_ = 0;
};

}  // namespace quorvel::profile
