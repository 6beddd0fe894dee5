#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/field_steps.h"
#include "model/line_model.h"
#include "values/length_units.h"

// The points of a run, as the user asked for them and as they are solved.
// A lateral profile is not held point by point: each point is worked out
// when it is wanted, so a profile of a million points takes no more memory
// than one of ten.

namespace quorvel::profile {

// A length as it was typed: its number in feet when it was typed in feet,
// else in meters (a length in cm, mm or in converted in double precision).
struct AskedLength {
  double value = 0;
  Unit unit = Unit::Meters;

  // The length in `shown`, converted with the exact 0.3048 m to the foot.
  [[nodiscard]] double in(Unit shown) const;
};

// The length a text reads as, or nothing when it is not a plain number
// within the single range with at most one unit.
[[nodiscard]] std::optional<AskedLength> askedLength(const std::string& text);

// The suffix a length worked out for a profile or a grid is written with,
// as a reply in that unit: "f" for feet, else the unit's symbol ("m", "cm").
[[nodiscard]] std::string_view replySuffix(LengthUnit unit);

// One axis of a grid: its lengths as typed, in order, and each as the
// coordinate dialogue stores it.
struct GridAxis {
  std::vector<AskedLength> values;
  std::vector<float> solved;
};

struct AskedPoint {
  AskedLength x;
  AskedLength y;
  // The point as the coordinate dialogue stores the two replies: meters
  // plus the 1E-05 that keeps a coordinate off 0.
  ObservationPoint solved;
};

// X1 + i x DX for i = 0, 1, ... up to X2 at one height, or a list of points.
class PointSource {
 public:
  PointSource() = default;
  explicit PointSource(std::vector<AskedPoint> points) : points_(std::move(points)) {}

  // The lateral profile; the texts are checked lengths. Throws ProfileError
  // naming the option when the three are in different units, the step is not
  // positive, X2 is below X1, or there would be more than kMostPoints.
  static PointSource lateral(const std::string& from, const std::string& to, const std::string& step,
                             const AskedPoint& heightPoint);

  [[nodiscard]] std::size_t size() const {
    if (isGrid()) {
      return gridColumns_.values.size() * gridRows_.values.size();
    }
    return lateral_ ? count_ : points_.size();
  }

  // Point i, each as typing its X and Y would give it.
  [[nodiscard]] AskedPoint at(std::size_t i) const;

  // Whether the points stand at two or more distances X.
  [[nodiscard]] bool spansX() const;

  // The X of point i of the profile as typed: 12 significant digits and the
  // unit's suffix ("-29.9m", "80f", "250cm").
  [[nodiscard]] std::string lateralReply(std::size_t i) const;

  // A rectangular grid: every column at every row, row by row from the
  // lowest Y, each row from the lowest X (see grid_points.h).
  static PointSource grid(GridAxis columns, GridAxis rows);
  [[nodiscard]] bool isGrid() const { return !gridColumns_.values.empty(); }
  [[nodiscard]] bool isLateral() const { return lateral_; }
  [[nodiscard]] const GridAxis& gridColumns() const { return gridColumns_; }
  [[nodiscard]] const GridAxis& gridRows() const { return gridRows_; }

 private:
  std::vector<AskedPoint> points_;
  bool lateral_ = false;
  double first_ = 0;
  double delta_ = 0;
  std::size_t count_ = 0;
  LengthUnit unit_ = LengthUnit::Meters;  // of X1, X2 and DX
  AskedPoint height_;                     // its y is the profile's height
  GridAxis gridColumns_;
  GridAxis gridRows_;
};

inline constexpr std::size_t kMostPoints = 1000000;

}  // namespace quorvel::profile
