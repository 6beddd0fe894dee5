#include "values/length_reply.h"

#include "model/precision.h"
#include "values/number_format.h"
#include "values/numeric_value.h"

namespace quorvel {

std::string lengthReplyText(std::string_view item, Unit& unit) {
  if (!item.empty()) {
    switch (item.back()) {
      case 'f':
      case 'F':
        unit = Unit::Feet;
        break;
      case 'm':
      case 'M':
        unit = Unit::Meters;
        break;
      default:
        break;
    }
  }
  float length = toSingle(numericValue(item));
  // Without a suffix the length is read in the unit of the last reply that
  // had one.
  if (unit == Unit::Feet) {
    length = toSingle(ext(length) * ext(kFeetToMeters));
  }
  return numberText(length);
}

float coordinateFrom(std::string_view meterText) {
  return toSingle(numericValue(meterText) + static_cast<double>(kPointOffset));
}

}  // namespace quorvel
