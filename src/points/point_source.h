#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <variant>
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

// A length given to an option, read once: its text as typed (for
// messages), its number and unit, the length it is shown as, what the arm
// and height dialogues store for it and what the coordinate dialogue
// stores for it (meters plus 1E-05).
struct LengthArgument {
  std::string text;
  TypedLength typed;
  AskedLength asked;
  float meters = 0;
  float coordinate = 0;
};

// `text` read as a length of `option`. Throws ProfileError naming the option
// and the text when it is not a length or is beyond the single range.
[[nodiscard]] LengthArgument lengthArgument(const std::string& option, const std::string& text);

// The suffix a length worked out for a profile or a grid is written with,
// as a reply in that unit: "f" for feet, else the unit's symbol ("m", "cm").
[[nodiscard]] std::string_view replySuffix(LengthUnit unit);

// Lengths from `first` by `step`, `count` of them, in `unit`: a lateral
// profile's X or an axis of a grid. Each is worked out when it is wanted,
// as typing it with 12 significant digits would give it, so an axis of a
// million lengths takes no more memory than one of ten.
struct SteppedAxis {
  double first = 0;
  double step = 0;
  std::size_t count = 0;
  LengthUnit unit = LengthUnit::Meters;

  [[nodiscard]] std::size_t size() const { return count; }
  // The number of length i in the axis's unit, as typed.
  [[nodiscard]] double number(std::size_t i) const;
  // Length i as typed, and as the coordinate dialogue stores it.
  [[nodiscard]] AskedLength value(std::size_t i) const;
  [[nodiscard]] float solved(std::size_t i) const;
};

using GridAxis = SteppedAxis;

// Whether every length of the axis, typed, lies within the single range.
[[nodiscard]] bool endsWithinRange(const SteppedAxis& axis);

struct AskedPoint {
  AskedLength x;
  AskedLength y;
  // The point as the coordinate dialogue stores the two replies: meters
  // plus the 1E-05 that keeps a coordinate off 0.
  ObservationPoint solved;
  // A point near lines in three dimensions: x and y in plan, z its height;
  // none for a cross-section's point (x across, y the height).
  std::optional<AskedLength> z{};
  // A plan profile's point: its distance along the profile from its start.
  std::optional<AskedLength> along{};

  // Where the point stands on a chart's axis: its distance along a plan
  // profile, else its X.
  [[nodiscard]] double axis(Unit shown) const { return along ? along->in(shown) : x.in(shown); }
};

// The three ways a run asks for points. Points typed one by one (--at):
struct PointList {
  std::vector<AskedPoint> points;
};
// X1 + i x DX for i = 0, 1, ... up to X2 at one height (--from, --to,
// --step, --height).
struct LateralProfile {
  SteppedAxis x;
  AskedPoint height;  // its y is the profile's height
};
// Every column at every row, row by row from the lowest Y, each row from
// the lowest X (--grid; see grid_points.h).
struct PointGrid {
  GridAxis columns;
  GridAxis rows;
  // A plan grid near lines in three dimensions: the height of its points.
  std::optional<AskedLength> height{};
};
// A profile in plan near lines in three dimensions (--from X0,Y0 --to
// X1,Y1 --step D --height Z): from the start towards the end, point i at
// i x D along it, at one height.
struct PlanProfile {
  double x0M = 0;
  double y0M = 0;
  double directionX = 0;  // the unit vector from the start towards the end
  double directionY = 0;
  SteppedAxis along;
  AskedLength height;
};
using PointShape = std::variant<PointList, LateralProfile, PointGrid, PlanProfile>;

// The points of a run, whichever way they were asked for, each worked out
// when it is wanted.
class PointSource {
 public:
  PointSource() = default;
  explicit PointSource(std::vector<AskedPoint> points) : shape_(PointList{std::move(points)}) {}

  // The lateral profile; the texts are checked lengths. Throws ProfileError
  // naming the option when the three are in different units, the step is not
  // positive, X2 is below X1, or there would be more than kMostPoints.
  static PointSource lateral(const LengthArgument& from, const LengthArgument& to, const LengthArgument& step,
                             const AskedPoint& heightPoint);

  // A rectangular grid of every column at every row.
  static PointSource grid(GridAxis columns, GridAxis rows);

  // A grid's points in plan at `height`.
  static PointSource planGrid(const PointSource& grid, AskedLength height);

  // A profile in plan from (x0, y0) to (x1, y1) by `step`, at `height`.
  // Throws ProfileError naming the option when the lengths are in different
  // units, the step is not positive, the ends are at one place, or there
  // would be more than kMostPoints.
  static PointSource planProfile(const std::array<LengthArgument, 2>& from, const std::array<LengthArgument, 2>& to,
                                 const LengthArgument& step, AskedLength height);

  // Whether the points stand near lines in three dimensions.
  [[nodiscard]] bool isSpace() const;
  [[nodiscard]] bool isPlanProfile() const { return std::holds_alternative<PlanProfile>(shape_); }

  [[nodiscard]] const PointShape& shape() const { return shape_; }
  [[nodiscard]] bool isGrid() const { return std::holds_alternative<PointGrid>(shape_); }
  [[nodiscard]] bool isLateral() const { return std::holds_alternative<LateralProfile>(shape_); }
  [[nodiscard]] const GridAxis& gridColumns() const { return std::get<PointGrid>(shape_).columns; }
  [[nodiscard]] const GridAxis& gridRows() const { return std::get<PointGrid>(shape_).rows; }

  [[nodiscard]] std::size_t size() const;

  // Point i, each as typing its X and Y would give it.
  [[nodiscard]] AskedPoint at(std::size_t i) const;

  // Whether the points stand at two or more distances X.
  [[nodiscard]] bool spansX() const;

  // The lowest and the highest X of the points as asked for, in `shown`;
  // (0, 0) without points.
  [[nodiscard]] std::pair<double, double> spanX(Unit shown) const;

  // The X of point i of the lateral profile as typed: 12 significant digits
  // and the unit's suffix ("-29.9m", "80f", "250cm").
  [[nodiscard]] std::string lateralReply(std::size_t i) const;

 private:
  explicit PointSource(PointShape shape) : shape_(std::move(shape)) {}

  PointShape shape_;
};

// The most points a profile or a grid may have: every count up to it is a
// whole number a double holds exactly, so point i is first + i x step.
inline constexpr std::size_t kMostPoints = std::size_t{1} << 53;

}  // namespace quorvel::profile
