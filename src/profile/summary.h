#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "profile/limits.h"
#include "profile/point_solver.h"
#include "profile/point_source.h"

// The summary of a run, kept up to date point by point: the highest
// resultant and maximum field, magnetic and electric, and where they occur, the points without a
// field (the first few of them listed), the right-of-way edges, the limit
// and the margin to it. It holds no more for a million points than for ten.

namespace quorvel::profile {

struct PointRow;

class Summary {
 public:
  Summary(ExposureLimit limit, LimitOn limitOn, Unit unit, ConductorPhrases phrases = slotPhrases());

  void add(const PointRow& row);
  // The field at a right-of-way edge, in the order the edges were given.
  void addEdge(const PointRow& edge);

  // A line shown after the count of points, such as an induced current.
  void addNote(std::string line) { notes_.push_back(std::move(line)); }

  [[nodiscard]] std::string text() const;

  // How many points without a field are listed one by one.
  static constexpr std::size_t kListedWithoutField = 10;

 private:
  struct Place {
    AskedLength x, y;
    double value = 0;  // in mG
    double ratio = 0;  // over the limit
  };

  [[nodiscard]] std::string where(const AskedLength& x, const AskedLength& y) const;

  ExposureLimit limit_;
  LimitOn limitOn_;
  Unit unit_;
  ConductorPhrases phrases_;
  std::size_t points_ = 0;
  std::size_t inside_ = 0;
  std::size_t beyond_ = 0;
  std::vector<std::string> listed_;  // the first points without a field
  std::optional<Place> highestResultant_;
  std::optional<Place> highestMax_;
  std::vector<std::string> edges_;
  std::vector<std::string> notes_;

  // The electric field, double precision, in kV/m.
  struct ElectricPlace {
    AskedLength x, y;
    double value = 0;
    double ratio = 0;
  };
  void addElectric(const PointRow& row);
  [[nodiscard]] std::string electricText() const;
  [[nodiscard]] std::string electricEdge(const PointField& edge) const;

  std::size_t belowGround_ = 0;
  std::optional<ElectricPlace> highestEResultant_;
  std::optional<ElectricPlace> highestEMax_;
};

}  // namespace quorvel::profile
