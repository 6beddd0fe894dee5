#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/prepared_space.h"
#include "engine/space_conductor.h"
#include "section/space_problem.h"

// Lines in three dimensions as the Python module holds them: the
// conductors' paths with their spans' sags, where each came from (a file's
// rows, for messages), and the prepared set of straight pieces, made when
// the lines are, so that a refused set is refused at once. Copies share
// the prepared set, which is immutable.

namespace quorvel::python {

class LinesValue {
 public:
  // Checks and prepares the conductors, with `radiusM` the radius of one
  // without a diameter. Throws SectionRefused with the profile's message
  // ("FILE:LINE: ..." for a file's conductor).
  LinesValue(std::vector<SpaceConductor> conductors, std::vector<section::SpaceOrigin> origins, double radiusM);

  [[nodiscard]] const std::vector<SpaceConductor>& conductors() const { return conductors_; }
  [[nodiscard]] const PreparedSpace& prepared() const { return *prepared_; }
  [[nodiscard]] double radiusM() const { return radiusM_; }
  [[nodiscard]] std::size_t size() const { return conductors_.size(); }

  // The conductors of both, this one's first, with this one's radius.
  [[nodiscard]] LinesValue operator+(const LinesValue& other) const;

 private:
  std::vector<SpaceConductor> conductors_;
  std::vector<section::SpaceOrigin> origins_;
  double radiusM_;
  std::shared_ptr<const PreparedSpace> prepared_;
};

// The conductors of a tower file or a wire file at `path`, each going on
// straight beyond its ends when `continueEnds` (--line-ends continue).
// Throws SectionRefused: "PATH: cannot be opened: REASON" or "PATH:LINE: ...".
[[nodiscard]] LinesValue readTowerFile(const std::string& path, double radiusM, bool continueEnds);
[[nodiscard]] LinesValue readWireFile(const std::string& path, double radiusM, bool continueEnds);

}  // namespace quorvel::python
