#pragma once

#include <span>
#include <string_view>

#include "points/limits.h"
#include "solve/point_solver.h"

// The quantities of a point's fields, each named once with its unit and
// read from a PointField in one place: the table, the CSV and the pictures
// take their columns and values from this list, in its order. A new
// quantity is a new row.

namespace quorvel::profile {

enum class Quantity { Resultant, ResultantMicrotesla, Max, Min, LimitRatio, EResultant, EMax, EMin, ELimitRatio };

struct QuantitySpec {
  Quantity id;
  std::string_view csvName;       // the CSV column, "resultant_mG"
  std::string_view heading;       // the table's column, "resultant (mG)"
  std::string_view headingOnMax;  // the same when the limit is on the maximum; empty when no different
  bool electric;                  // held only where the electric field is solved
  // The value as solved, and as the table shows it (the report's roundings
  // for the resultant), with its decimals there.
  double (*value)(const PointField& field);
  double (*shown)(const PointField& field);
  int decimals;
};

// Every quantity, in the order of the columns: the magnetic ones, then the
// electric ones.
[[nodiscard]] std::span<const QuantitySpec> pointQuantities();

[[nodiscard]] const QuantitySpec& quantity(Quantity id);

// Whether the point holds the quantity: the magnetic field where its
// status is Ok, the electric field where it is solved.
[[nodiscard]] bool holds(const QuantitySpec& spec, const PointField& field);

// The value, NaN where the point does not hold it.
[[nodiscard]] double valueOrNaN(const QuantitySpec& spec, const PointField& field);

// The quantity of the magnetic or the electric field that its limit is
// checked against: the resultant, or the maximum with --limit-on max.
[[nodiscard]] Quantity checkedQuantity(bool electric, LimitOn limitOn);

// The ratio to the limit of the field a quantity is of.
[[nodiscard]] const QuantitySpec& limitRatioOf(const QuantitySpec& spec);

}  // namespace quorvel::profile
