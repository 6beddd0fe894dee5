#include "reply/entry.h"

#include <optional>

#include "reply/line_input.h"
#include "values/length_reply.h"
#include "values/reply_item.h"

namespace quorvel {

std::string Entry::readReply() {
  for (;;) {
    console_.printText("? ", Ending::NoBreak);
    const std::string line = LineInput(console_).readLine();
    const std::optional<std::string> item = takeReplyItem(line);
    if (item && readsAsSingle(*item)) {
      return *item;
    }
    // One empty line below the typed text, the message on its own line, and
    // the input mark again without the caller's prompt.
    console_.endLine();
    console_.printText("Redo from start", Ending::EndLine);
  }
}

std::string Entry::enterText() { return readReply(); }

std::string Entry::enterLength() {
  std::string item = readReply();
  if (item.empty()) {
    return item;
  }
  return lengthReplyText(item, unit_);
}

}  // namespace quorvel
