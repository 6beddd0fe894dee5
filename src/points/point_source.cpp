/*
 * Describes the points of a run, either as an explicit list or as a rule: a lateral profile, a
 * grid or a plan profile, in one variant, shape_. The factory functions check the typed lengths
 * and reduce them to a start, a step and a count; at(i) then works a point out from its index when
 * asked, and the questions about size and span are answered from the axes. SteppedAxis::number is
 * the base for the typed, converted and solved lengths alike, so they agree on each point.
 */
#include "points/point_source.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <utility>

#include "values/computed_coordinate.h"
#include "values/plain_value.h"
#include "values/profile_error.h"

namespace quorvel::profile {

namespace {

[[noreturn]] void refuse(const std::string& option, const std::string& value, const std::string& reason) {
  throw ProfileError(option + " " + value + ": " + reason);
}

// The significant digits a length of a profile or a grid is typed with.
constexpr int kTypedDigits = 12;

// Length i of the axis as its text would be typed: 12 significant digits
// and the unit's suffix ("-29.9m", "80f", "250cm").
std::string replyOf(const SteppedAxis& axis, std::size_t i) {
  const std::string_view suffix = replySuffix(axis.unit);
  char text[48];
  std::snprintf(text, sizeof text, "%.12g%.*s", axis.number(i), static_cast<int>(suffix.size()), suffix.data());
  return text;
}

}  // namespace

std::string_view replySuffix(LengthUnit unit) { return unit == LengthUnit::Feet ? "f" : unitSymbol(unit); }

double AskedLength::in(Unit shown) const {
  if (unit == shown) {
    return value;
  }
  return shown == Unit::Meters ? value * kMetersPerFoot : value / kMetersPerFoot;
}

double SteppedAxis::number(std::size_t i) const {
  // Worked out from the index, not by adding the step again and again, so errors do not pile up
  // along the axis.
  double length = first + static_cast<double>(i) * step;
  // What is left of zero after the sum is binary noise, not a distance.
  if (std::fabs(length) < step * 1E-9) {
    // -0.3 + 3 * 0.1 leaves about 5.6e-17, which rounding to 12 significant digits would keep, as
    // those count from the first nonzero digit.
    length = 0;
  }
  return roundedToDigits(length, kTypedDigits);
}

AskedLength SteppedAxis::value(std::size_t i) const {
  const double typed = number(i);
  // Feet and meters keep the typed number; other units are turned into meters, so 250 cm is 2.5 m.
  if (isReplyUnit(unit)) {
    return {typed, unit == LengthUnit::Feet ? Unit::Feet : Unit::Meters};
  }
  return {typed * metersPer(unit), Unit::Meters};
}

// Goes from the number in its own unit, not from value(), which may already have been converted to
// meters.
float SteppedAxis::solved(std::size_t i) const { return coordinateOfNumber(number(i), unit); }

// Checks the ends through their text, the way a typed length is read, so the same range holds for
// both. An empty axis passes.
bool endsWithinRange(const SteppedAxis& axis) {
  // The lengths run from the first to the last, so these two bound them all.
  return axis.size() == 0 || (coordinate(replyOf(axis, 0)) && coordinate(replyOf(axis, axis.size() - 1)));
}

std::optional<AskedLength> askedLength(const std::string& text) {
  const std::optional<TypedLength> typed = typedLengthOf(text);
  if (!typed) {
    return std::nullopt;
  }
  if (typed->unit == LengthUnit::Feet) {
    return AskedLength{typed->value, Unit::Feet};
  }
  return AskedLength{typed->meters(), Unit::Meters};
}

LengthArgument lengthArgument(const std::string& option, const std::string& text) {
  if (const std::optional<std::string_view> refusal = lengthRefusal(text)) {
    refuse(option, text, "\"" + text + "\" " + std::string(*refusal));
  }
  return LengthArgument{text, *typedLengthOf(text), *askedLength(text), *lengthMeters(text), *coordinate(text)};
}

// Takes --from, --to and --step through the same steps as an axis of a grid: common unit, positive
// step, end not below start, count, range. heightPoint supplies what is the same for each point;
// its x is replaced in at().
PointSource PointSource::lateral(const LengthArgument& from, const LengthArgument& to, const LengthArgument& step,
                                 const AskedPoint& heightPoint) {
  // A bare 0 takes the unit of the others.
  const LengthUnit unit = !isBareZero(from.text) ? from.typed.unit
                          : !isBareZero(to.text) ? to.typed.unit
                                                 : step.typed.unit;
  for (const LengthArgument* length : {&to, &step}) {
    if (length->typed.unit != unit && !isBareZero(length->text)) {
      refuse("--from", from.text, "--from, --to and --step must be in the same unit");
    }
  }
  const double first = from.typed.value;
  const double last = to.typed.value;
  const double delta = step.typed.value;
  if (!(delta > 0)) {
    refuse("--step", step.text, "must be greater than 0");
  }
  if (last < first) {
    refuse("--to", to.text, "must not be less than --from");
  }
  // A count within a millionth of a step of a whole number takes the end
  // point in, so that -30 to 30 by 0.1 ends on 30.
  const double intervals = std::floor((last - first) / delta + 1E-6);
  // Tested before the cast to size_t, which is undefined for a value out of its range. 0 to 1 by
  // 0.3 gives 3 intervals and 4 points, the last at 0.9.
  if (intervals + 1 > static_cast<double>(kMostPoints)) {
    refuse("--step", step.text, "gives more than " + std::to_string(kMostPoints) + " points");
  }
  const LateralProfile profile{{first, delta, static_cast<std::size_t>(intervals) + 1, unit}, heightPoint};
  if (!endsWithinRange(profile.x)) {
    refuse("--from", from.text, "gives a point beyond the single range");
  }
  return PointSource(profile);
}

// `grid` must hold a PointGrid, or std::get throws std::bad_variant_access. The height put into
// the copy is what makes isSpace true of it.
PointSource PointSource::planGrid(const PointSource& grid, AskedLength height) {
  PointGrid plan = std::get<PointGrid>(grid.shape_);
  plan.height = height;
  return PointSource(plan);
}

// Lays an axis of distances along the line between two places. From 0,0 to 30,40 by 10, in meters,
// the length is 50, the direction 0.6,0.8 and the count 6.
PointSource PointSource::planProfile(const std::array<LengthArgument, 2>& from, const std::array<LengthArgument, 2>& to,
                                     const LengthArgument& step, AskedLength height) {
  // A bare 0 may stand in any coordinate, being 0 in whatever unit the step has.
  const LengthUnit unit = step.typed.unit;
  for (const LengthArgument* length : {&from[0], &from[1], &to[0], &to[1]}) {
    if (length->typed.unit != unit && !isBareZero(length->text)) {
      refuse("--from", from[0].text + "," + from[1].text, "--from, --to and --step must be in the same unit");
    }
  }
  const double delta = step.typed.value;
  if (!(delta > 0)) {
    refuse("--step", step.text, "must be greater than 0");
  }
  const double perUnit = metersPer(unit);
  const double x0 = from[0].typed.value * perUnit;
  const double y0 = from[1].typed.value * perUnit;
  const double dx = to[0].typed.value * perUnit - x0;
  const double dy = to[1].typed.value * perUnit - y0;
  const double length = std::hypot(dx, dy);
  // Also guards the divisions by length below, which would have no direction to give.
  if (!(length > 0)) {
    refuse("--to", to[0].text + "," + to[1].text, "must not be the place of --from");
  }
  // As a lateral profile, a count within a millionth of a step of a whole
  // number takes the end point in.
  const double intervals = std::floor(length / perUnit / delta + 1E-6);
  if (intervals + 1 > static_cast<double>(kMostPoints)) {
    refuse("--step", step.text, "gives more than " + std::to_string(kMostPoints) + " points");
  }
  return PointSource(
      PlanProfile{x0, y0, dx / length, dy / length, {0, delta, static_cast<std::size_t>(intervals) + 1, unit}, height});
}

namespace {

// One callable of a lambda for each kind of points.
template <class... Kinds>
struct Overloaded : Kinds... {
  using Kinds::operator()...;
};
// Lets Overloaded{...} take its kinds from the lambdas. No visit here has a catch-all, so a new
// kind of points fails to compile until each one handles it.
template <class... Kinds>
Overloaded(Kinds...) -> Overloaded<Kinds...>;

// The lengths of an axis only grow, so its ends bound it.
std::pair<double, double> spanOf(const SteppedAxis& axis, Unit shown) {
  if (axis.size() == 0) {
    return {0, 0};
  }
  return {axis.value(0).in(shown), axis.value(axis.size() - 1).in(shown)};
}

}  // namespace

std::size_t PointSource::size() const {
  return std::visit(Overloaded{[](const PointList& list) { return list.points.size(); },
                               [](const LateralProfile& profile) { return profile.x.size(); },
                               [](const PointGrid& grid) { return grid.columns.size() * grid.rows.size(); },
                               [](const PlanProfile& profile) { return profile.along.size(); }},
                    shape_);
}

// One point with a z is enough to make a list one in space; an empty list is not.
bool PointSource::isSpace() const {
  return std::visit(Overloaded{[](const PointList& list) {
                                 return std::any_of(list.points.begin(), list.points.end(),
                                                    [](const AskedPoint& p) { return p.z.has_value(); });
                               },
                               [](const LateralProfile&) { return false; },
                               [](const PointGrid& grid) { return grid.height.has_value(); },
                               [](const PlanProfile&) { return true; }},
                    shape_);
}

bool PointSource::spansX() const {
  return std::visit(
      Overloaded{[](const PointList& list) {
                   // Compares solved values, so two X that round to the same single count as one
                   // place. front() is not reached for an empty list.
                   return std::any_of(list.points.begin(), list.points.end(),
                                      [&](const AskedPoint& p) { return p.solved.x != list.points.front().solved.x; });
                 },
                 // A profile's X only grows, so its ends tell.
                 [](const LateralProfile& profile) {
                   return profile.x.size() != 0 && profile.x.solved(profile.x.size() - 1) != profile.x.solved(0);
                 },
                 [](const PointGrid& grid) { return grid.columns.size() > 1 && grid.rows.size() != 0; },
                 [](const PlanProfile& profile) { return profile.along.size() > 1; }},
      shape_);
}

// Without points the span is 0 to 0. For a plan profile the distance along the line takes the
// place of X.
std::pair<double, double> PointSource::spanX(Unit shown) const {
  return std::visit(
      Overloaded{[&](const PointList& list) -> std::pair<double, double> {
                   if (list.points.empty()) {
                     return {0, 0};
                   }
                   // Compared in the unit shown, as a list may mix units: 10 ft is less than 5 m
                   // though its number is larger.
                   const auto [lowest, highest] = std::minmax_element(
                       list.points.begin(), list.points.end(),
                       [&](const AskedPoint& a, const AskedPoint& b) { return a.x.in(shown) < b.x.in(shown); });
                   return {lowest->x.in(shown), highest->x.in(shown)};
                 },
                 [&](const LateralProfile& profile) { return spanOf(profile.x, shown); },
                 [&](const PointGrid& grid) {
                   return grid.rows.size() == 0 ? std::pair<double, double>{0, 0} : spanOf(grid.columns, shown);
                 },
                 [&](const PlanProfile& profile) { return spanOf(profile.along, shown); }},
      shape_);
}

// Needs a lateral profile: for another kind std::get throws.
std::string PointSource::lateralReply(std::size_t i) const { return replyOf(std::get<LateralProfile>(shape_).x, i); }

PointSource PointSource::grid(GridAxis columns, GridAxis rows) { return PointSource(PointGrid{columns, rows}); }

// i must be below size(), which is not tested here.
AskedPoint PointSource::at(std::size_t i) const {
  return std::visit(Overloaded{[&](const PointList& list) { return list.points[i]; },
                               // Worked out from the numbers, checked for the first and the last point.
                               [&](const LateralProfile& profile) {
                                 // Starts from the shared point, so y and its solved value carry
                                 // over and just X is set.
                                 AskedPoint point = profile.height;
                                 point.x = profile.x.value(i);
                                 point.solved.x = profile.x.solved(i);
                                 return point;
                               },
                               [&](const PointGrid& grid) {
                                 const std::size_t across = grid.columns.size();
                                 // X runs fastest. With 121 columns, point 250 is column 8 of row
                                 // 2, both counted from 0.
                                 const std::size_t column = i % across;
                                 const std::size_t row = i / across;
                                 return AskedPoint{grid.columns.value(column),
                                                   grid.rows.value(row),
                                                   {grid.columns.solved(column), grid.rows.solved(row)},
                                                   grid.height};
                               },
                               [&](const PlanProfile& profile) {
                                 const AskedLength along = profile.along.value(i);
                                 const double d = along.in(Unit::Meters);
                                 const AskedLength x{profile.x0M + d * profile.directionX, Unit::Meters};
                                 const AskedLength y{profile.y0M + d * profile.directionY, Unit::Meters};
                                 // Point 3 of planProfile's example lies 30 m along, at 18,24. The
                                 // solved pair is left at its defaults; x, y and along carry the
                                 // place.
                                 return AskedPoint{x, y, {}, profile.height, along};
                               }},
                    shape_);
}

}  // namespace quorvel::profile
