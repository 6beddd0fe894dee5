/*
 * Runs one offer-and-reply step: the standing value is printed between prompt and joiner, then the
 * entry picked by the routine reads the reply, which goes back as a number or as nothing.
 */
#include "screens/change_value.h"

#include "console/number_printing.h"
#include "values/number_format.h"
#include "values/numeric_value.h"

namespace quorvel {

std::optional<double> ChangeStep::changeValue(std::string_view prompt, ShownValue shown, std::string_view joiner,
                                              EntryRoutine routine) {
  console_.printText(prompt, Ending::NoBreak);
  if (shown.mask.empty()) {
    printNumber(console_, shown.value, Ending::NoBreak);
  } else {
    printMasked(console_, shown.mask, {shown.value}, Ending::NoBreak);
  }
  console_.printText(joiner, Ending::NoBreak);
  const std::string reply = routine == EntryRoutine::Length ? entry_.enterLength() : entry_.enterText();
  // Tested before the conversion, so Enter alone stays distinct from a typed 0, which is returned
  // as a reading.
  if (reply.empty()) {
    return std::nullopt;
  }
  return numericValue(reply);
}

}  // namespace quorvel
