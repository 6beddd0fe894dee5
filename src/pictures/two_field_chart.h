#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pictures/drawing.h"
#include "pictures/picture_marks.h"

// The chart of a profile with both fields on it: the magnetic field's
// resultant against the axis on the left, in its unit, and the electric
// field's against the axis on the right, in kV/m, each axis in its curve's
// colour. The right-of-way edges are marked, and the value of each field
// at each edge written beside it; a limit is drawn where it falls on its
// axis and named in the legend either way. With conductors given, their
// cross-section is sketched above the plot.

namespace quorvel::pictures {

// One field along the profile: a value per X of the chart, NaN where a
// point has none (the electric field below the ground).
struct FieldCurve {
  std::vector<double> values;
  ValueUnit unit;
  std::optional<double> limit;  // in unit
};

// A right-of-way edge and each field there.
struct EdgeValues {
  double x = 0;  // meters
  double magnetic = 0;
  double electric = 0;
};

struct TwoFieldCurves {
  std::vector<double> xs;  // meters
  FieldCurve magnetic;
  FieldCurve electric;
};

struct TwoFieldOptions {
  std::string title;
  std::vector<EdgeValues> edges;
  std::vector<ConductorMark> section;  // sketched above the plot; none for no sketch
  LengthUnit unit;
  double width = 900;
  double height = 480;
};

[[nodiscard]] Drawing twoFieldChart(const TwoFieldCurves& curves, const TwoFieldOptions& options);

}  // namespace quorvel::pictures
