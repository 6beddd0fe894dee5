// A terminal that goes away under the program: a pty whose master side is
// closed, as a terminal emulator's window or a tmux pane closes. Reading it
// gives no byte (or EIO) and writing it EIO; from the terminal that is a
// hang-up, which ends the program by SIGHUP. The same failures of what is no
// terminal are the end of the input and a write error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "terminal/fd_io.h"

namespace quorvel {
namespace {

// The slave side of a pty whose master is closed at once. O_NOCTTY: the
// test's own controlling terminal, if any, stays what it is.
int hungUpTerminal() {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    throw std::runtime_error("no pty");
  }
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  close(master);
  return slave;
}

void readOnce(Peer peer) {
  const int fd = hungUpTerminal();
  char buffer[16];
  (void)readSome(fd, buffer, sizeof buffer, peer);
  std::exit(0);
}

void writeOnce(Peer peer) {
  const int fd = hungUpTerminal();
  try {
    writeAll(fd, "screen", peer);
  } catch (const TerminalFault&) {
    std::exit(1);
  }
  std::exit(0);
}

TEST(HangUp, AReadOfTheTerminalThatWentAwayEndsTheProgramBySighup) {
  EXPECT_EXIT(readOnce(Peer::Terminal), ::testing::KilledBySignal(SIGHUP), "");
}

TEST(HangUp, AWriteToTheTerminalThatWentAwayEndsTheProgramBySighup) {
  EXPECT_EXIT(writeOnce(Peer::Terminal), ::testing::KilledBySignal(SIGHUP), "");
}

TEST(HangUp, EndsBySighupEvenWhenTheLauncherIgnoresIt) {
  EXPECT_EXIT(
      {
        signal(SIGHUP, SIG_IGN);
        readOnce(Peer::Terminal);
      },
      ::testing::KilledBySignal(SIGHUP), "");
  EXPECT_EXIT(
      {
        signal(SIGHUP, SIG_IGN);
        writeOnce(Peer::Terminal);
      },
      ::testing::KilledBySignal(SIGHUP), "");
}

TEST(HangUp, TheSameFailuresOfWhatIsNoTerminalAreNoHangUp) {
  EXPECT_EXIT(readOnce(Peer::Other), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(writeOnce(Peer::Other), ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace quorvel
