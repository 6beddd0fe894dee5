/*
 * Reads the text of --grid into two stepped axes. gridPoints splits it at the comma, planAxis
 * checks each half and works out a first length, a step and a count, and axisOf then checks that
 * the ends fit the single range. The total is tested between the two, so a grid that is too large
 * is refused before its axes are made. Every refusal quotes the whole text, which is why it is
 * passed down beside the part in hand.
 */
#include "points/grid_points.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "values/plain_value.h"
#include "values/profile_error.h"

namespace quorvel::profile {

namespace {

constexpr const char* kExample = "expected X1:X2:DX,Y1:Y2:DY, for example -30:30:0.5,0:25:0.5";

[[noreturn]] void refuse(const std::string& text, const std::string& reason) {
  throw ProfileError("--grid " + text + ": " + reason);
}

// Empty parts are kept, so "1::2" gives three parts with a blank in the middle, and a text without
// the separator comes back as one part.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

// The number of points of an axis, not yet its lengths.
struct AxisPlan {
  double first = 0;
  double step = 0;
  std::size_t count = 0;
  LengthUnit unit = LengthUnit::Meters;
};

AxisPlan planAxis(const std::string& whole, const std::string& axisText, char name) {
  const std::vector<std::string> parts = split(axisText, ':');
  if (parts.size() != 3) {
    refuse(whole, kExample);
  }
  std::array<double, 3> numbers{};
  std::array<LengthUnit, 3> units{};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (const std::optional<std::string_view> refusal = lengthRefusal(parts[i])) {
      refuse(whole, "\"" + parts[i] + "\" " + std::string(*refusal));
    }
    // lengthRefusal found nothing to refuse, so the optional holds a value.
    const TypedLength typed = *typedLengthOf(parts[i]);
    units[i] = typed.unit;
    numbers[i] = typed.value;
  }
  // A bare 0 takes the unit of the others.
  const auto stated = std::find_if(parts.begin(), parts.end(), [](const std::string& p) { return !isBareZero(p); });
  // In 0:80f:1f the 0 becomes feet; when the three are bare zeros there is nothing to copy, and
  // the step test below refuses them.
  if (stated != parts.end()) {
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (isBareZero(parts[i])) {
        units[i] = units[static_cast<std::size_t>(stated - parts.begin())];
      }
    }
  }
  if (units[0] != units[1] || units[0] != units[2]) {
    refuse(whole, std::string("the three lengths of ") + name + " must be in the same unit");
  }
  const auto [first, last, step] = numbers;
  if (!(step > 0)) {
    refuse(whole, std::string("the step of ") + name + " must be greater than 0");
  }
  if (last < first) {
    refuse(whole, std::string("the last ") + name + " must not be less than the first");
  }
  // As for a profile: within a millionth of a step of a whole count, the
  // last length is taken in.
  const double intervals = std::floor((last - first) / step + 1E-6);
  // Compared as a double before the cast, since converting a value too large for size_t is
  // undefined. -30:30:0.5 gives 120 intervals and so 121 points.
  if (intervals + 1 > static_cast<double>(kMostPoints)) {
    refuse(whole, "gives more than " + std::to_string(kMostPoints) + " points");
  }
  return {first, step, static_cast<std::size_t>(intervals) + 1, units[0]};
}

// The axis, each length as typing it would give it: 12 significant digits
// with the unit's suffix, read back as a reply.
GridAxis axisOf(const std::string& whole, const AxisPlan& plan) {
  const GridAxis axis{plan.first, plan.step, plan.count, plan.unit};
  if (!endsWithinRange(axis)) {
    refuse(whole, "gives a point beyond the single range");
  }
  return axis;
}

}  // namespace

PointSource gridPoints(const std::string& text) {
  const std::vector<std::string> axes = split(text, ',');
  if (axes.size() != 2) {
    refuse(text, kExample);
  }
  const AxisPlan across = planAxis(text, axes[0], 'X');
  const AxisPlan up = planAxis(text, axes[1], 'Y');
  // Multiplied as doubles so that the product cannot wrap. 121 points of X and 51 of Y give 6171.
  if (static_cast<double>(across.count) * static_cast<double>(up.count) > static_cast<double>(kMostPoints)) {
    refuse(text, "gives more than " + std::to_string(kMostPoints) + " points");
  }
  return PointSource::grid(axisOf(text, across), axisOf(text, up));
}

}  // namespace quorvel::profile
