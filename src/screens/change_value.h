#pragma once

#include <optional>
#include <string_view>

#include "console/console.h"
#include "model/precision.h"
#include "reply/entry.h"

namespace quorvel {

// How the change step shows the value it offers: through a number mask, or,
// with no mask, as its number text and one blank.
struct ShownValue {
  Extended value = 0;     // a single, or a product in the display unit not yet stored
  std::string_view mask;  // empty: the number text
};

// Which entry reads the reply: plain text, or a length with a unit suffix.
enum class EntryRoutine { Text, Length };

// The change step from which every ADJUST dialogue is built: the prompt, the
// value as it stands, the joiner and the "? " of the entry, all on one line.
class ChangeStep {
 public:
  ChangeStep(Console& console, Entry& entry) : console_(console), entry_(entry) {}

  // The numeric reading of the reply, or nothing for an empty reply, which
  // keeps the value. A length reply reads back as meters. The caller stores
  // the result and decides how.
  std::optional<double> changeValue(std::string_view prompt, ShownValue shown, std::string_view joiner,
                                    EntryRoutine routine);

 private:
  Console& console_;
  Entry& entry_;
};

}  // namespace quorvel
