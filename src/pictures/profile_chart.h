#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pictures/drawing.h"
#include "pictures/picture_marks.h"

// The chart of a profile along the ground: one or more curves of a field
// against X, on a linear scale fitted to the data or a logarithmic one,
// with the limit line where it falls within the axis, the right-of-way
// edges and the highest value of each curve marked. Everything a line of
// the chart stands for is named in the legend above the plot, which never
// covers a curve; a limit beyond the axis is named there as off the scale.

namespace quorvel::pictures {

// One curve: its name in the legend and a value per X of the chart; NaN
// where a point has no value, which breaks the curve there.
struct ProfileCurve {
  std::string name;
  std::vector<double> values;
};

struct ProfileCurves {
  std::vector<double> xs;  // meters
  std::vector<ProfileCurve> curves;
};

struct ProfilePictureOptions {
  std::string title;
  std::string quantity = "magnetic field";  // the value axis' name
  bool logarithmic = false;
  std::optional<double> limit;                          // in valueUnit
  std::optional<std::pair<double, double>> rightOfWay;  // its two edges, meters
  LengthUnit unit;
  ValueUnit valueUnit;
  // The distance axis' name, before its unit.
  std::string distanceName = "distance across the line";
  // Sketched to scale above the plot (section_sketch.h); none for no sketch.
  std::vector<ConductorMark> section;
  double width = 900;
  double height = 480;
};

[[nodiscard]] Drawing profileChart(const ProfileCurves& curves, const ProfilePictureOptions& options);

}  // namespace quorvel::pictures
