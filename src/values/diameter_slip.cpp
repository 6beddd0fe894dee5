#include "values/diameter_slip.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "values/escaped_text.h"
#include "values/number_text.h"
#include "values/plain_value.h"

namespace quorvel {

namespace {

// The significant digits of the sizes a refusal gives, as printf's "%g".
constexpr int kShownDigits = 6;

// The units a number too large in `unit` may have been meant in: the
// smaller ones of its system, and inches for a number in meters (a bare
// number is read in meters, whatever the unit it was measured in).
std::vector<LengthUnit> smallerUnits(LengthUnit unit) {
  switch (unit) {
    case LengthUnit::Meters:
      return {LengthUnit::Millimeters, LengthUnit::Centimeters, LengthUnit::Inches};
    case LengthUnit::Centimeters:
      return {LengthUnit::Millimeters};
    case LengthUnit::Feet:
      return {LengthUnit::Inches};
    case LengthUnit::Millimeters:
    case LengthUnit::Inches:
      break;
  }
  return {};
}

// The units of `smallerUnits` that make `value` a diameter from the
// thinnest to `largest`, the nearest to `usual` (on a ratio's scale) first.
std::vector<LengthUnit> plausibleUnits(const TypedLength& typed, double largest) {
  const double usual = largest / 8;
  std::vector<std::pair<double, LengthUnit>> ranked;
  for (const LengthUnit unit : smallerUnits(typed.unit)) {
    const double meters = typed.value * metersPer(unit);
    if (meters >= kSmallestDiameterM && meters <= largest) {
      ranked.emplace_back(std::abs(std::log(meters / usual)), unit);
    }
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<LengthUnit> units;
  units.reserve(ranked.size());
  for (const auto& [distance, unit] : ranked) {
    units.push_back(unit);
  }
  return units;
}

std::string tooThin(std::string_view text, double meters, std::string_view what) {
  std::string reason = quotedText(text) + " is ";
  appendSignificant(reason, meters, kShownDigits);
  reason += " m, too thin for a " + std::string(what) + " (at least ";
  appendSignificant(reason, kSmallestDiameterM * 1000, kShownDigits);
  return reason + " mm)";
}

// The number of a length text without its unit.
std::string numberPart(std::string_view text) {
  std::string_view number = trimmed(text);
  while (!number.empty() && ((number.back() >= 'a' && number.back() <= 'z') ||
                             (number.back() >= 'A' && number.back() <= 'Z') || number.back() == ' ')) {
    number.remove_suffix(1);
  }
  return std::string(number);
}

}  // namespace

std::optional<std::string> diameterSlip(std::string_view text, const TypedLength& typed, double largest,
                                        std::string_view what) {
  const double meters = typed.meters();
  if (meters > 0 && meters < kSmallestDiameterM) {
    return tooThin(text, meters, what);
  }
  if (meters <= largest) {
    return std::nullopt;
  }
  std::string reason = quotedText(text) + " is ";
  appendSignificant(reason, meters, kShownDigits);
  reason += " m, too wide for a " + std::string(what) + " (at most ";
  appendSignificant(reason, largest, kShownDigits);
  reason += " m)";
  const std::vector<LengthUnit> units = plausibleUnits(typed, largest);
  for (std::size_t i = 0; i < units.size(); ++i) {
    reason += i == 0 ? ": did you mean " : " or ";
    reason += numberPart(text) + std::string(unitSymbol(units[i]));
  }
  return units.empty() ? reason : reason + "?";
}

}  // namespace quorvel
