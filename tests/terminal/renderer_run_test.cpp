// The renderer over the screens of a whole run: every update leaves the
// terminal showing the model with no scroll region set, and sends each
// changed cell once and no other cell. An update that scrolls the text area
// moves the rows the model moved, and the cells to send are then those that
// differ from the moved rows, every cell of the rows brought in (and their
// frame cells) included.

#include <gtest/gtest.h>

#include "app/program.h"
#include "console/cp437.h"
#include "support/scripted_device.h"
#include "terminal/renderer.h"
#include "terminal/virtual_terminal.h"

namespace quorvel {
namespace {

using testing::VirtualTerminal;

// The characters in the renderer's bytes, leaving out its escape sequences
// and control codes.
int glyphsIn(const std::string& bytes) {
  int glyphs = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == 0x1b) {
      while (i < bytes.size() && !std::isalpha(static_cast<unsigned char>(bytes[i]))) {
        ++i;
      }
    } else if (b >= 0x20 && (b & 0xC0) != 0x80) {
      ++glyphs;
    }
  }
  return glyphs;
}

// The cells to send from `before`, its text area scrolled up by `scrolled`
// rows on the terminal, to `after`.
int changedCells(const Screen& before, const Screen& after, int scrolled) {
  int changed = 0;
  for (int row = 1; row <= kScreenRows; ++row) {
    const bool moved = row <= kTextRows && scrolled > 0;
    const bool broughtIn = moved && row > kTextRows - scrolled;
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& shown = moved && !broughtIn ? before.at(row + scrolled, column) : before.at(row, column);
      changed += broughtIn || shown != after.at(row, column) ? 1 : 0;
    }
  }
  return changed;
}

::testing::AssertionResult shows(const VirtualTerminal& terminal, const Screen& screen, int offset) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = screen.at(row, column);
      const auto& shown = terminal.at(row + offset, column + offset);
      if (shown.ch != cp437GlyphsToUtf8(std::string(1, static_cast<char>(cell.ch))) ||
          shown.fg != (cell.fg < 8 ? 0 : 8) + ansiColour(cell.fg) || shown.bg != ansiColour(cell.bg)) {
        return ::testing::AssertionFailure() << "row " << row << " column " << column << " differs";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

struct TerminalSize {
  int columns;
  int rows;
  int offset;
};

class RendererOverARun : public ::testing::TestWithParam<TerminalSize> {};

TEST_P(RendererOverARun, SendsEachChangedCellOnceAndNoOther) {
  const auto [columns, rows, offset] = GetParam();
  // The coordinates and the report, back home, the currents kept in ADJUST,
  // the help page and back, Q.
  const std::string keys = "x80f\n6f\n AI\n\n\n\n\nEH Q";
  testing::ScriptedDevice device(keys);
  Program program(device);
  ASSERT_EQ(program.run(), 0);
  // One wait for each key: every key was read where the script meant it.
  ASSERT_EQ(device.shown.size(), keys.size());

  Renderer renderer(OutputCharset::Utf8, columns, rows);
  VirtualTerminal terminal(columns, rows);
  ASSERT_TRUE(terminal.feed(renderer.update(device.shown.front())));
  ASSERT_TRUE(shows(terminal, device.shown.front(), offset));
  int scrollingUpdates = 0;
  for (std::size_t i = 1; i < device.shown.size(); ++i) {
    const Screen& before = device.shown[i - 1];
    const Screen& after = device.shown[i];
    const int scrolledBefore = terminal.scrolledRows();
    const std::string bytes = renderer.update(after);
    ASSERT_TRUE(terminal.feed(bytes)) << "wait " << i;
    ASSERT_TRUE(shows(terminal, after, offset)) << "wait " << i;
    ASSERT_FALSE(terminal.regionSet()) << "wait " << i;
    const int scrolled = terminal.scrolledRows() - scrolledBefore;
    if (scrolled > 0) {
      ++scrollingUpdates;
      EXPECT_EQ(scrolled, after.scrollCount - before.scrollCount) << "wait " << i;
    }
    const int frameCells = offset == 1 ? 2 * scrolled : 0;
    EXPECT_EQ(glyphsIn(bytes), changedCells(before, after, scrolled) + frameCells) << "wait " << i;
  }
  // The ADJUST dialogue scrolls at each prompt: some updates scroll.
  EXPECT_GT(scrollingUpdates, 0);
}

INSTANTIATE_TEST_SUITE_P(Terminals, RendererOverARun,
                         ::testing::Values(TerminalSize{80, 25, 0}, TerminalSize{100, 30, 1}), [](const auto& info) {
                           return std::to_string(info.param.columns) + "x" + std::to_string(info.param.rows);
                         });

}  // namespace
}  // namespace quorvel
