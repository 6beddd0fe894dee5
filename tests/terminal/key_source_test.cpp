/*
 * Runs key reading and the two output devices over real pipes, so that no terminal is needed.
 * Bytes typed into one pipe come out of the key source as keys, and a second pipe collects what a
 * device sends. The session is built first, since the key source and the terminal device take it,
 * and the console goes on top. When the output pipe is emptied between waits shows at which moment
 * a device sends its bytes.
 */
#include "terminal/key_source.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "terminal/terminal_device.h"
#include "terminal/transcript_device.h"

namespace quorvel {
namespace {

// A pipe whose write end the test types into.
struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    read = fds[0];
    write = fds[1];
  }
  ~Pipe() {
    close(read);
    // After end() the descriptor is -1, so it isn't closed twice; by then its number could belong
    // to another file.
    if (write >= 0) {
      close(write);
    }
  }
  void type(const std::string& bytes) const {
    EXPECT_EQ(::write(write, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void end() {
    // The reader sees the end of input once no write end is open. Any typing must come before
    // this.
    close(write);
    write = -1;
  }
  [[nodiscard]] std::string drain() const {
    // The write end is still open, so a blocking read would hang once the pipe is empty.
    // Non-blocking, it returns -1 and ends the loop.
    fcntl(read, F_SETFL, O_NONBLOCK);
    std::string out;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(read, buffer, sizeof buffer)) > 0) {
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }
};

KeyDecoder pipeDecoder() { return KeyDecoder(KeyDecoder::Timing::Pipe, InputEncoding::Utf8); }

TEST(KeySource, ReadsKeysUntilTheEndOfInput) {
  Pipe input;
  TerminalSession session(-1, -1);
  KeySource keys(input.read, pipeDecoder(), session);
  input.type("a\x1b[D\n");
  input.end();
  std::vector<Key> got;
  // The three bytes ESC [ D come out as the one key Left, and the line feed, 10, as character 13.
  for (Key key = keys.next({}); key.kind != Key::Kind::EndOfInput; key = keys.next({})) {
    got.push_back(key);
  }
  EXPECT_EQ(got, (std::vector<Key>{Key::character('a'), Key::named(NamedKey::Left), Key::character(13)}));
  // The end of input stays: asking again neither blocks nor fails.
  EXPECT_EQ(keys.next({}), Key::endOfInput());
}

TEST(KeySource, HandsOnAResizeWhileItWaits) {
  Pipe input;
  TerminalSession session(-1, -1);
  KeySource keys(input.read, pipeDecoder(), session);
  // SIGWINCH is ignored by default, so it is raised once the session and key source exist, and
  // before the wait that must report it.
  raise(SIGWINCH);
  std::vector<TerminalSession::Event> events;
  input.type("k");
  const Key key = keys.next([&](TerminalSession::Event event) { events.push_back(event); });
  EXPECT_EQ(key, Key::character('k'));
  EXPECT_EQ(events, std::vector<TerminalSession::Event>{TerminalSession::Event::Resized});
}

TEST(KeySource, TakesASequenceSplitBySixtyMillisecondsFromATerminalWhole) {
  // As over a laggy ssh link: ESC, then the rest of the sequence 60 ms later.
  Pipe input;
  TerminalSession session(-1, -1);
  KeySource keys(input.read, KeyDecoder(KeyDecoder::Timing::Terminal, InputEncoding::Utf8), session);
  std::thread typist([&] {
    input.type("\x1b");
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    input.type("[D");
  });
  const Key key = keys.next({});
  // Joined before the pipe goes out of scope, as the thread types through a reference to it.
  typist.join();
  EXPECT_EQ(key, Key::named(NamedKey::Left));
}

TEST(KeySource, KeepsCtrlZAsAKeyFromAPipe) {
  Pipe input;
  TerminalSession session(-1, -1);
  KeySource keys(input.read, pipeDecoder(), session);
  input.type("\x1a");
  EXPECT_EQ(keys.next({}), Key::character(Key::kCtrlZ));
}

TEST(TerminalSession, RefusesASecondOwnerOfTheTerminal) {
  TerminalSession session(-1, -1);
  // The first session is still alive here, and counts as the owner even without descriptors.
  EXPECT_THROW(TerminalSession(-1, -1), std::logic_error);
}

TEST(TerminalDevice, DrawsTheScreenBeforeItWaitsAndNotWhileKeysAreWaiting) {
  Pipe input;
  Pipe output;
  TerminalSession session(-1, -1);
  KeySource keys(input.read, pipeDecoder(), session);
  TerminalDevice device(output.write, OutputCharset::Utf8, keys, session);
  Console console(device);
  console.setColours(14, 1, 2);
  console.clearScreen();
  console.printText("first", Ending::NoBreak);
  input.type("12");
  // This wait draws although both keys are already in the pipe; the next one, with '2' left over,
  // does not.
  EXPECT_EQ(console.waitKey(), Key::character('1'));
  const std::string drawn = output.drain();
  EXPECT_NE(drawn.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(drawn.find("first"), std::string::npos);
  console.printText("second", Ending::NoBreak);
  EXPECT_EQ(console.waitKey(), Key::character('2'));  // already typed: no drawing
  EXPECT_EQ(output.drain(), "");
  console.finish();
  // The text held back by the second wait goes out at the end.
  EXPECT_NE(output.drain().find("second"), std::string::npos);
}

TEST(TranscriptDevice, FlushesThePromptBeforeEveryWait) {
  Pipe input;
  Pipe output;
  TerminalSession session(-1, -1);
  KeySource keys(input.read, pipeDecoder(), session);
  TranscriptDevice device(output.write, keys);
  Console console(device);
  console.clearScreen();
  console.printText("Reply? ", Ending::NoBreak);
  input.type("y");
  EXPECT_EQ(console.waitKey(), Key::character('y'));
  EXPECT_EQ(output.drain(), "\f\nReply? ");
  console.writeChar('y');
  console.finish();
  // finish() ends the line left open after the 'y'.
  EXPECT_EQ(output.drain(), "y\n");
}

}  // namespace
}  // namespace quorvel
