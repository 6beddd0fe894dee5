#pragma once

#include <string>
#include <vector>

#include "profile/limits.h"
#include "profile/point_solver.h"

// The three forms of the results, each written into a text.

namespace quorvel::profile {

// An aligned table, one row per point: the resultant to hundredths of a mG
// and thousandths of a µT (the report's roundings), the axes to hundredths.
[[nodiscard]] std::string tableText(const std::vector<PointField>& fields);

// The header "x_m,y_m,resultant_mG,resultant_uT,max_mG,min_mG,limit_ratio"
// and one row per point. The stored singles (x, y, the resultant in mG) are
// written with 9 significant digits and the values worked out in double
// with 17, so every value reads back exactly. A skipped point has its x and
// y and empty fields.
[[nodiscard]] std::string csvText(const std::vector<PointField>& fields);

// The highest resultant and maximum field and where they occur, the limit
// and the margin to it, and the points skipped.
[[nodiscard]] std::string summaryText(const std::vector<PointField>& fields, const ExposureLimit& limit);

struct PlotSize {
  int width = 64;   // columns of the plotting area
  int height = 16;  // rows of the plotting area
};

// A chart of the maximum field (bars) and the resultant (a mark) along X,
// with labelled axes, a legend and the limit line when the limit falls
// within the chart. Unicode block characters and box drawing when
// `unicode`, plain ASCII otherwise. Throws ProfileError when the points do
// not span two or more distances X.
[[nodiscard]] std::string plotText(const std::vector<PointField>& fields, const ExposureLimit& limit, PlotSize size,
                                   bool unicode);

}  // namespace quorvel::profile
