#include "reply/entry.h"

#include "reply/line_input.h"
#include "values/length_reply.h"
#include "values/reply_item.h"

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
  if (line_.entryText.empty()) {
    return;
  }
  line_.entryText = lengthReplyText(line_.entryText, line_.unit);
}

}  // namespace quorvel
