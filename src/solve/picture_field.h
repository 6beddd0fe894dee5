#pragma once

#include <string>
#include <string_view>

#include "solve/point_solver.h"

// The field that the map and the pictures show, as --field names it: a
// field's resultant or maximum, or a corona quantity. Each
// choice is one row of a table: a new field is a new row.

namespace quorvel::profile {

struct PictureField {
  std::string_view name;   // as --field takes it
  std::string_view label;  // as a title or a legend says it
  std::string_view unit;   // of its values
  // The value at a point, NaN where the point has no field.
  double (*value)(const PointField& field);
  // A second unit each value is also written in ("µT", value x 0.1), or
  // none (empty).
  std::string_view secondUnit;
  double secondFactor = 0;
  // Whether it is the electric field: its levels are in kV/m and its
  // limit is the electric one.
  bool electric = false;
  // As a map's title names it, the field in words ("magnetic field,
  // resultant").
  std::string_view titled;
  // Whether it is one of the corona's quantities (--corona): in dB, with no
  // limit, a profile's chart one curve of it.
  bool corona = false;
  // A statistic over time of a run with --loads (of the magnetic field's
  // checked quantity), NaN without.
  bool overTime = false;
};

// The choice named, or nullptr.
[[nodiscard]] const PictureField* pictureFieldNamed(std::string_view name);

// The choice when --field is not given: the resultant.
[[nodiscard]] const PictureField& defaultPictureField();

// "resultant or max", for a refusal.
[[nodiscard]] std::string pictureFieldChoices();

}  // namespace quorvel::profile
