#include "profile/point_source.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <utility>

#include "profile/profile_error.h"
#include "values/length_reply.h"
#include "values/numeric_value.h"
#include "values/plain_value.h"

namespace quorvel::profile {

namespace {

constexpr double kExactFeetToMeters = 0.3048;

[[noreturn]] void refuse(const std::string& option, const std::string& value, const std::string& reason) {
  throw ProfileError(option + " " + value + ": " + reason);
}

std::string numberIn(double value, std::string_view suffix) {
  char text[40];
  std::snprintf(text, sizeof text, "%.12g", value == 0 ? 0.0 : value);
  return std::string(text) + std::string(suffix);
}

}  // namespace

std::string_view replySuffix(LengthUnit unit) { return unit == LengthUnit::Feet ? "f" : unitSymbol(unit); }

double AskedLength::in(Unit shown) const {
  if (unit == shown) {
    return value;
  }
  return shown == Unit::Meters ? value * kExactFeetToMeters : value / kExactFeetToMeters;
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

PointSource PointSource::lateral(const std::string& from, const std::string& to, const std::string& step,
                                 const AskedPoint& heightPoint) {
  const std::array<std::pair<std::string, const std::string*>, 3> given{
      {{"--from", &from}, {"--to", &to}, {"--step", &step}}};
  std::array<double, 3> numbers{};
  std::array<LengthUnit, 3> units{};
  for (std::size_t i = 0; i < given.size(); ++i) {
    const TypedLength typed = *typedLengthOf(*given[i].second);
    units[i] = typed.unit;
    numbers[i] = typed.value;
  }
  if (units[0] != units[1] || units[0] != units[2]) {
    refuse("--from", from, "--from, --to and --step must be in the same unit");
  }
  const auto [first, last, delta] = numbers;
  if (!(delta > 0)) {
    refuse("--step", step, "must be greater than 0");
  }
  if (last < first) {
    refuse("--to", to, "must not be less than --from");
  }
  // A count within a millionth of a step of a whole number takes the end
  // point in, so that -30 to 30 by 0.1 ends on 30.
  const double intervals = std::floor((last - first) / delta + 1E-6);
  if (intervals + 1 > static_cast<double>(kMostPoints)) {
    refuse("--step", step, "gives more than " + std::to_string(kMostPoints) + " points");
  }
  PointSource source;
  source.lateral_ = true;
  source.first_ = first;
  source.delta_ = delta;
  source.count_ = static_cast<std::size_t>(intervals) + 1;
  source.unit_ = units[0];
  source.height_ = heightPoint;
  // The points run from the first to the last, so these two bound them all.
  for (const std::size_t i : {std::size_t{0}, source.count_ - 1}) {
    if (!coordinate(source.lateralReply(i))) {
      refuse("--from", from, "gives a point beyond the single range");
    }
  }
  return source;
}

bool PointSource::spansX() const {
  if (size() == 0) {
    return false;
  }
  if (isGrid()) {
    return gridColumns_.values.size() > 1;
  }
  // A profile's X only grows, so its ends tell.
  const float firstX = at(0).solved.x;
  if (lateral_) {
    return at(count_ - 1).solved.x != firstX;
  }
  for (const AskedPoint& point : points_) {
    if (point.solved.x != firstX) {
      return true;
    }
  }
  return false;
}

std::string PointSource::lateralReply(std::size_t i) const {
  const double value = first_ + static_cast<double>(i) * delta_;
  // What is left of zero after the sum is binary noise, not a distance.
  return numberIn(std::fabs(value) < delta_ * 1E-9 ? 0 : value, replySuffix(unit_));
}

PointSource PointSource::grid(GridAxis columns, GridAxis rows) {
  PointSource source;
  source.gridColumns_ = std::move(columns);
  source.gridRows_ = std::move(rows);
  return source;
}

AskedPoint PointSource::at(std::size_t i) const {
  if (isGrid()) {
    const std::size_t across = gridColumns_.values.size();
    const std::size_t column = i % across;
    const std::size_t row = i / across;
    return AskedPoint{
        gridColumns_.values[column], gridRows_.values[row], {gridColumns_.solved[column], gridRows_.solved[row]}};
  }
  if (!lateral_) {
    return points_[i];
  }
  // The reply is a plain number with its suffix, checked for the first and
  // the last point: it is read without the checks a typed text needs.
  const std::string reply = lateralReply(i);
  AskedPoint point = height_;
  const double number = numericValue(std::string_view(reply).substr(0, reply.size() - replySuffix(unit_).size()));
  if (isReplyUnit(unit_)) {
    point.x = {number, unit_ == LengthUnit::Feet ? Unit::Feet : Unit::Meters};
    Unit unit = Unit::Meters;
    point.solved.x = coordinateFrom(lengthReplyText(reply, unit));
  } else {
    point.x = {number * metersPer(unit_), Unit::Meters};
    point.solved.x = *coordinate(reply);
  }
  return point;
}

}  // namespace quorvel::profile
