#include "terminal/terminal_session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "terminal/virtual_terminal.h"

namespace quorvel {
namespace {

using testing::VirtualTerminal;

// What the session writes to its terminal when it hands it back.
std::string handBackBytes() {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  {
    TerminalSession session(-1, fds[1]);
    session.restore();
  }
  close(fds[1]);
  std::string bytes;
  char buffer[256];
  ssize_t count = 0;
  while ((count = read(fds[0], buffer, sizeof buffer)) > 0) {
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  close(fds[0]);
  return bytes;
}

TEST(TerminalSession, HandsBackTheWholeTerminalWithTheCursorWhereItWas) {
  // As if a signal came in the middle of an update that scrolls: a region
  // is set, in the screen's colours, the cursor hidden.
  VirtualTerminal terminal(80, 25);
  ASSERT_TRUE(terminal.feed("\x1b[?25l\x1b[1;24r\x1b[93;44m\x1b[12;7H"));
  ASSERT_TRUE(terminal.regionSet());

  ASSERT_TRUE(terminal.feed(handBackBytes()));
  EXPECT_FALSE(terminal.regionSet());
  EXPECT_TRUE(terminal.cursorShown());
  EXPECT_EQ(terminal.cursorRow(), 12);
  EXPECT_EQ(terminal.cursorColumn(), 7);
  // The shell that follows writes in the terminal's own colours.
  ASSERT_TRUE(terminal.feed("$"));
  EXPECT_EQ(terminal.at(12, 7).fg, -1);
  EXPECT_EQ(terminal.at(12, 7).bg, -1);
}

int marked = 0;
void markSignal(int signal) { marked = signal; }

TEST(TerminalSession, PutsBackTheSignalActionsItFound) {
  struct sigaction mine {};
  mine.sa_handler = markSignal;
  sigemptyset(&mine.sa_mask);
  struct sigaction before[3] = {};
  const int signals[3] = {SIGTERM, SIGCONT, SIGWINCH};
  for (int i = 0; i < 3; ++i) {
    sigaction(signals[i], &mine, &before[i]);
  }
  {
    TerminalSession session(-1, -1);
    struct sigaction during {};
    sigaction(SIGTERM, nullptr, &during);
    EXPECT_NE(during.sa_handler, markSignal);
  }
  for (int i = 0; i < 3; ++i) {
    struct sigaction after {};
    sigaction(signals[i], nullptr, &after);
    EXPECT_EQ(after.sa_handler, markSignal) << signals[i];
  }
  raise(SIGWINCH);
  EXPECT_EQ(marked, SIGWINCH);
  for (int i = 0; i < 3; ++i) {
    sigaction(signals[i], &before[i], nullptr);
  }
}

}  // namespace
}  // namespace quorvel
