#include "flow/entry.h"

#include "console/number_format.h"
#include "flow/line_input.h"
#include "flow/numeric_value.h"
#include "flow/reply_item.h"
#include "model/precision.h"

namespace quorvel {

void Entry::readReply() {
  for (;;) {
    console_.printText("? ", Ending::NoBreak);
    const std::string line = LineInput(console_).readLine();
    const std::optional<std::string> item = takeReplyItem(line);
    if (item && readsAsSingle(*item)) {
      line_.entryText = *item;
      return;
    }
    // One empty line below the typed text, the message on its own line, and
    // the input mark again without the caller's prompt.
    console_.endLine();
    console_.printText("Redo from start", Ending::EndLine);
  }
}

void Entry::enterText() { readReply(); }

void Entry::enterLength() {
  readReply();
  std::string& text = line_.entryText;
  if (text.empty()) {
    return;
  }
  switch (text.back()) {
    case 'f':
    case 'F':
      line_.unit = UnitMode::feet();
      break;
    case 'm':
    case 'M':
      line_.unit = UnitMode::meters();
      break;
    default:
      break;
  }
  float length = toSingle(numericValue(text));
  // Without a suffix the length is read in the unit of the last reply that
  // had one.
  if (line_.unit.isFeet()) {
    length = toSingle(ext(length) * ext(kFeetToMeters));
  }
  text = numberText(length);
}

}  // namespace quorvel
