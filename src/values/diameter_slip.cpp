#include "values/diameter_slip.h"

#include <vector>

#include "values/escaped_text.h"
#include "values/number_text.h"
#include "values/plain_value.h"

namespace quorvel {

namespace {

// The significant digits of the sizes a refusal gives, as printf's "%g".
constexpr int kShownDigits = 6;

// The units a number too large in `unit` may have been meant in, in the
// order they are offered.
std::vector<LengthUnit> smallerUnits(LengthUnit unit) {
  switch (unit) {
    case LengthUnit::Meters:
      return {LengthUnit::Millimeters, LengthUnit::Centimeters};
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
  if (meters <= largest) {
    return std::nullopt;
  }
  std::string reason = quotedText(text) + " is ";
  appendSignificant(reason, meters, kShownDigits);
  reason += " m, too wide for a " + std::string(what) + " (at most ";
  appendSignificant(reason, largest, kShownDigits);
  reason += " m)";
  for (const LengthUnit unit : smallerUnits(typed.unit)) {
    if (typed.value * metersPer(unit) <= largest) {
      reason += ": did you mean " + numberPart(text) + std::string(unitSymbol(unit)) + "?";
      break;
    }
  }
  return reason;
}

}  // namespace quorvel
