#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "limits/limits.h"
#include "model/line_model.h"
#include "points/footprint_highest.h"
#include "solve/point_solver.h"
#include "values/plan_polygon.h"

// The highest magnetic field within each footprint of a plan grid's run
// (the quantity checked against the limit: the resultant, or the maximum
// field with --limit-on max), and where: a line each in the summary, and
// as CSV (--footprints-csv) a row each:
//
//   footprint,quantity,value,x_m,y_m,z_m,points
//
// value in mG with round-trip digits, the place in the unit of the run
// (x_ft, y_ft, z_ft in feet), points the points judged within it; a
// footprint no point with a field reaches has its value and place empty.

namespace quorvel::profile {

class FootprintReport {
 public:
  // `limitMg`, the magnetic limit, which a footprint's line says when its
  // highest value exceeds it.
  FootprintReport(std::span<const Footprint> footprints, LimitOn limitOn, double limitMg, Unit unit, double heightM,
                  bool microteslaFirst);

  // A point of the grid or of a footprint's edge, at the grid's height.
  void add(PlanPoint at, const PointField& field);

  // The summary's lines, one per footprint.
  [[nodiscard]] std::vector<std::string> summaryLines() const;
  [[nodiscard]] std::string csvText() const;

 private:
  std::span<const Footprint> footprints_;
  LimitOn limitOn_;
  double limitMg_;
  Unit unit_;
  double heightM_;
  bool microteslaFirst_;
  FootprintHighest highest_;
};

// Writes the CSV through the one safe-write helper. Throws OutputError.
void writeFootprintCsv(const std::string& path, const FootprintReport& report);

}  // namespace quorvel::profile
