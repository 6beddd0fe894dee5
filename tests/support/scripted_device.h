#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_device.h"
#include "console/cp437.h"
#include "console/screen.h"

namespace quorvel::testing {

// A console device for in-process tests: keys come from a script, the
// screen shown at every wait is kept, and bells are counted. When the script
// runs out, the input ends.
class ScriptedDevice : public ConsoleDevice {
 public:
  ScriptedDevice() = default;
  explicit ScriptedDevice(std::string_view typed) { type(typed); }

  // Queues the characters of a UTF-8 text as key presses; '\n' is Enter.
  ScriptedDevice& type(std::string_view utf8) {
    for (char c : cp437FromUtf8(utf8)) {
      keys_.push_back(Key::character(c == '\n' ? Key::kEnter : static_cast<unsigned char>(c)));
    }
    return *this;
  }
  ScriptedDevice& press(Key key) {
    keys_.push_back(key);
    return *this;
  }

  Key waitKey(const Screen& screen) override {
    shown.push_back(screen);
    if (keys_.empty()) {
      return Key::endOfInput();
    }
    Key key = keys_.front();
    keys_.pop_front();
    return key;
  }
  void bell() override { ++bells; }
  void rowFinished(const Screen& screen, int row) override { finishedRows.push_back(screen.trimmedRowText(row)); }
  void screenCleared() override { ++clears; }

  [[nodiscard]] bool scriptDone() const { return keys_.empty(); }

  std::vector<Screen> shown;  // the screen at each wait, in order
  std::vector<std::string> finishedRows;
  int bells = 0;
  int clears = 0;

 private:
  std::deque<Key> keys_;
};

// The rows of a screen from `first` to `last`, trailing blanks removed and
// converted to UTF-8, for comparison with readable expected text.
inline std::vector<std::string> rowsOf(const Screen& screen, int first = 1, int last = kTextRows) {
  std::vector<std::string> rows;
  for (int row = first; row <= last; ++row) {
    rows.push_back(cp437ToUtf8(screen.trimmedRowText(row)));
  }
  return rows;
}

}  // namespace quorvel::testing
