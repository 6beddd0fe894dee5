/*
 * Turns singles into text with snprintf and prints them, either as one item under the item rule or
 * character by character from the cursor.
 */
#include "console/number_format.h"

// PLACEHOLDER until the number formatting lands.
#include <cstdio>

namespace quorvel {

std::string numberText(float value) {
  char buffer[32];
  // The blank flag holds the sign position, so 120 gives " 120".
  std::snprintf(buffer, sizeof buffer, "% g", static_cast<double>(value));
  return buffer;
}

std::string maskedText(std::string_view mask, float value) {
  (void)mask;
  return numberText(value);
}

// The trailing blank belongs to the item and counts in the room test.
void printNumber(Console& console, float value, Ending ending) { console.printText(numberText(value) + " ", ending); }

void printMasked(Console& console, std::string_view mask, std::initializer_list<float> values, Ending ending) {
  for (float v : values) {
    for (char c : maskedText(mask, v)) {
      console.writeChar(static_cast<unsigned char>(c));
    }
  }
  if (ending == Ending::EndLine) {
    console.endLine();
  }
}

}  // namespace quorvel
