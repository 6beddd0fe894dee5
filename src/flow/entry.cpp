#include "flow/entry.h"

// PLACEHOLDER until the replies land: an empty reply after one key.
namespace quorvel {

void Entry::readReply() {
  console_.printText("? ", Ending::NoBreak);
  (void)console_.waitKey();
  console_.endLine();
  line_.entryText.clear();
}

void Entry::enterText() { readReply(); }

void Entry::enterLength() { readReply(); }

}  // namespace quorvel
