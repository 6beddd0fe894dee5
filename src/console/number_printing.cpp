#include "console/number_printing.h"

#include "values/number_format.h"

namespace quorvel {

void printNumber(Console& console, Extended value, Ending ending) {
  console.printText(numberText(value) + " ", ending);
}

void printMasked(Console& console, std::string_view mask, std::initializer_list<Extended> values, Ending ending) {
  for (const Extended value : values) {
    for (const char ch : maskedText(mask, value)) {
      console.writeChar(static_cast<unsigned char>(ch));
    }
  }
  // The screens end masked values with NoBreak or EndLine; NextZone, should
  // a caller pass it, moves on by the zone rule as after any item.
  if (ending != Ending::NoBreak) {
    console.printText("", ending);
  }
}

}  // namespace quorvel
