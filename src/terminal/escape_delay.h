#pragma once

#include <chrono>

// The wait for the rest of an escape sequence, as the ESCDELAY environment
// variable gives it in milliseconds, the convention terminal programs share.

namespace quorvel {

// The longest wait taken: beyond it Esc would seem not to work, and no link
// splits the bytes of one key by more.
inline constexpr std::chrono::milliseconds kLongestEscapeWait{1000};

// `text`: the variable's value, or null when it is not set. A plain decimal
// number of milliseconds is taken (0 too: Esc at once), capped at
// kLongestEscapeWait; anything else (empty, a sign, blanks, a unit) keeps
// the default wait.
[[nodiscard]] std::chrono::milliseconds escapeWaitFrom(const char* text);

}  // namespace quorvel
