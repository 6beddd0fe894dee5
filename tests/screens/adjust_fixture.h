#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "model/line_model.h"
#include "reply/entry.h"
#include "screens/adjust_menu.h"
#include "screens/assignments_screen.h"
#include "support/scripted_device.h"

namespace quorvel::testing {

using Rows = std::vector<std::string>;

// The ADJUST menu over the default table, with a script of typed replies.
// Every reply is typed text and Enter; an empty reply is Enter alone.
class AdjustTest : public ::testing::Test {
 protected:
  AdjustTest() { line.loadDefaults(); }

  // Queues the replies, each followed by Enter.
  void reply(std::initializer_list<std::string_view> replies) {
    for (std::string_view text : replies) {
      device.type(std::string(text) + "\n");
    }
  }
  void emptyReplies(int count) {
    for (int i = 0; i < count; ++i) {
      device.type("\n");
    }
  }

  // The lines printed so far, in order, without trailing blanks, in UTF-8.
  [[nodiscard]] Rows printedLines() const {
    Rows rows;
    for (const std::string& row : device.finishedRows) {
      rows.push_back(cp437ToUtf8(row));
    }
    return rows;
  }

  ScriptedDevice device;
  Console console{device};
  LineModel line;
  Entry entry{console, line.unit};
  AssignmentsScreen assignments{console, line};
  AdjustMenu adjust{console, line, entry, assignments};
};

}  // namespace quorvel::testing
