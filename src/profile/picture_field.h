#pragma once

#include <string>
#include <string_view>

#include "profile/point_solver.h"

// The field that the map and the pictures show, as --field names it. Each
// choice is one row of a table: a new field is a new row.

namespace quorvel::profile {

struct PictureField {
  std::string_view name;   // as --field takes it
  std::string_view label;  // as a title or a legend says it
  std::string_view unit;   // of its values
  // The value at a point, NaN where the point has no field.
  double (*value)(const PointField& field);
};

// The choice named, or nullptr.
[[nodiscard]] const PictureField* pictureFieldNamed(std::string_view name);

// The choice when --field is not given: the resultant.
[[nodiscard]] const PictureField& defaultPictureField();

// "resultant or max", for a refusal.
[[nodiscard]] std::string pictureFieldChoices();

}  // namespace quorvel::profile
