#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pictures/picture_marks.h"

// The chart of a profile along the ground: the resultant and the maximum
// field (mG) against X, on a linear or logarithmic scale, with the limit
// line, the right-of-way edges and the highest value of each curve marked.

namespace quorvel::pictures {

// One value of each curve per X (meters); NaN where a point was skipped,
// which breaks the curve there.
struct ProfileCurves {
  std::vector<double> xs;
  std::vector<double> resultant;
  std::vector<double> maximum;
};

struct ProfilePictureOptions {
  std::string title;
  bool logarithmic = false;
  std::optional<double> limit;                          // mG
  std::optional<std::pair<double, double>> rightOfWay;  // its two edges, meters
  LengthUnit unit;
  double width = 900;
  double height = 480;
};

[[nodiscard]] std::string profileSvg(const ProfileCurves& curves, const ProfilePictureOptions& options);

}  // namespace quorvel::pictures
