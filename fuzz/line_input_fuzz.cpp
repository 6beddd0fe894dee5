// Arbitrary key scripts through the line input, the reply item and the
// length entry, on the console model; none may crash or break the rules of
// the line (at most 255 characters, the cursor within the text and on the
// screen). The raw bytes also go through the numeric reading and the item.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "console/screen.h"
#include "model/line_model.h"
#include "reply/entry.h"
#include "reply/line_editor.h"
#include "values/numeric_value.h"
#include "values/reply_item.h"

namespace {

using quorvel::Key;
using quorvel::NamedKey;

// Keys from bytes: a byte below 0xE0 is that character; 0xFF types the next
// byte as a character; 0xFE is a character code page 437 lacks; the other
// bytes from 0xE0 name a key by the next byte, with Ctrl, Alt and Shift from
// their low bits.
class FuzzDevice : public quorvel::ConsoleDevice {
 public:
  explicit FuzzDevice(std::string_view bytes) : bytes_(bytes) {}

  Key waitKey(const quorvel::Screen& screen) override {
    checkCursor(screen);
    Key key = next();
    // The same keys on a bare editor: its rules hold after every key.
    if (key.kind != Key::Kind::EndOfInput) {
      const auto result = editor_.apply(key);
      if (editor_.text().size() > quorvel::LineEditor::kMaxLength || editor_.cursor() > editor_.text().size()) {
        __builtin_trap();
      }
      if (result == quorvel::LineEditor::Result::Accept || result == quorvel::LineEditor::Result::Break) {
        (void)quorvel::takeReplyItem(editor_.text());
        editor_ = quorvel::LineEditor();
      }
    }
    return key;
  }
  void bell() override {}

 private:
  static void checkCursor(const quorvel::Screen& screen) {
    const quorvel::Cursor& c = screen.cursor;
    if (c.row < 1 || c.row > quorvel::kTextRows || c.column < 1 || c.column > quorvel::kColumns) {
      __builtin_trap();
    }
  }

  Key next() {
    if (at_ >= bytes_.size()) {
      return Key::endOfInput();
    }
    const auto b = static_cast<unsigned char>(bytes_[at_++]);
    if (b < 0xE0) {
      return Key::character(b);
    }
    if (at_ >= bytes_.size()) {
      return Key::endOfInput();
    }
    const auto n = static_cast<unsigned char>(bytes_[at_++]);
    if (b == 0xFF) {
      return Key::character(n);
    }
    if (b == 0xFE) {
      return Key::unmappable();
    }
    const auto name = static_cast<NamedKey>(1 + n % static_cast<unsigned>(NamedKey::F12));
    return Key::named(name, (b & 1) != 0, (b & 2) != 0, (b & 4) != 0);
  }

  std::string_view bytes_;
  std::size_t at_ = 0;
  quorvel::LineEditor editor_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  (void)quorvel::numericValue(bytes);
  if (const auto item = quorvel::takeReplyItem(bytes)) {
    (void)quorvel::readsAsSingle(*item);
  }

  FuzzDevice device(bytes);
  quorvel::Console console(device);
  quorvel::LineModel line;
  line.loadDefaults();
  quorvel::Entry entry(console, line.unit);
  console.clearScreen();
  try {
    for (bool length = true;; length = !length) {
      console.printText(" Prompt:", quorvel::Ending::NoBreak);
      const std::string item = length ? entry.enterLength() : entry.enterText();
      if (item.size() > quorvel::LineEditor::kMaxLength || !quorvel::readsAsSingle(item)) {
        __builtin_trap();
      }
    }
  } catch (const quorvel::RunEnded&) {
  }
  return 0;
}
