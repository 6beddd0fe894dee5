#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pictures/drawing.h"
#include "pictures/picture_marks.h"

// The field at the right-of-way edges of several scenarios as grouped
// bars: one group per edge, one bar per scenario in the order given, each
// bar's value written on it, and the limit drawn across the groups where
// it falls on the axis (named in the legend either way).

namespace quorvel::pictures {

struct EdgeBars {
  std::vector<std::string> edges;      // each group's name ("edge at -15 m")
  std::vector<std::string> scenarios;  // each bar's, in the legend
  // values[scenario][edge], in the unit; NaN where a scenario has none.
  std::vector<std::vector<double>> values;
};

struct EdgesChartOptions {
  std::string title;
  std::string quantity = "magnetic field";  // the value axis' name
  ValueUnit unit;
  std::optional<double> limit;  // in unit
  double width = 900;
  double height = 480;
};

[[nodiscard]] Drawing edgesChart(const EdgeBars& bars, const EdgesChartOptions& options);

}  // namespace quorvel::pictures
