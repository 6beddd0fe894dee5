#pragma once

#include <optional>
#include <string>
#include <string_view>

// Taking the one item of a typed reply line.

namespace quorvel {

// The item of a line: after leading blanks, tabs and line feeds, either the
// text between a double quote and the next one (or the end of the line), or
// the text up to the first comma without its trailing blanks. Nothing but
// blanks, tabs and line feeds may follow the item; a line with more (a comma,
// or anything after a closing quote) has no item and must be typed again.
[[nodiscard]] std::optional<std::string> takeReplyItem(std::string_view line);

// Whether an item can be stored as a single: the empty item (which keeps a
// value) or one whose numeric reading is finite and within the single range.
// Every reply ends up stored as a single, so one beyond that range is typed
// again like a line with an extra item.
[[nodiscard]] bool readsAsSingle(std::string_view item);

}  // namespace quorvel
