#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "e2e/expected_files.h"
#include "e2e/tmux_session.h"

extern char** environ;

// The transcript a run writes when its output is not a terminal, compared
// byte for byte with the transcripts stored in tests/e2e/expected.

namespace quorvel::e2e {
namespace {

using namespace std::chrono_literals;

struct PipedRun {
  std::string output;
  std::string errors;
  int status = -1;
};

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs `input | quorvel > out 2> err` through the shell, the input bytes
// coming through a pipe as a script's would.
PipedRun runPiped(const std::string& input) {
  char pattern[] = "/tmp/quorvel-transcript-XXXXXX";
  const std::string work = mkdtemp(pattern);
  {
    std::ofstream keys(work + "/keys", std::ios::binary);
    keys << input;
  }
  PipedRun run;
  (void)runCommand({"env", "LC_ALL=C.UTF-8", "sh", "-c",
                    "cd \"$1\" && cat keys | \"$2\" > out 2> err; echo $? > status", "sh", work, QUORVEL_BINARY});
  run.output = readAll(work + "/out");
  run.errors = readAll(work + "/err");
  const std::string status = readAll(work + "/status");
  run.status = status.empty() ? -1 : std::stoi(status);
  (void)runCommand({"rm", "-rf", work});
  return run;
}

struct ScriptCase {
  const char* name;
  std::string keys;      // the bytes of standard input
  const char* expected;  // the stored transcript
};

class ScriptThroughAPipe : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptThroughAPipe, WritesTheStoredTranscriptAndEndsWithStatusZero) {
  const PipedRun run = runPiped(GetParam().keys);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  const std::string expected = expectedText(GetParam().expected);
  EXPECT_EQ(run.output, expected) << textDifference(expected, run.output);
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptThroughAPipe,
                         ::testing::Values(
                             // printf 'x80f\n6f\n q' | quorvel > report.txt
                             ScriptCase{"TypicalRequest", "x80f\n6f\n q", "typical-request.transcript"},
                             // Every ADJUST dialogue with its errors and retries, an unknown key
                             // and Enter at the ADJUST menu, the help page, a report, and the
                             // end of the input at the main menu.
                             ScriptCase{"AdjustHelpAndAReport",
                                        "az\nP0\n\n\n120\n\n-120\n\n\n240\n\n\n120\n119.9\n\n\n120.5\n\n\n"
                                        "I12.5\n7\n\n-3\n1000\n"
                                        "A-3\n\n\n\n\n\n-1.5m\n\n\n\n0.5\n"
                                        "H5,3\n75f\n\n\n\n\n\n\n\n\n\n-1\n"
                                        "Ehqx30\n5\n ",
                                        "adjust-and-help.transcript"},
                             // Keys as escape sequences: an arrow at the main menu; at the X reply
                             // 999 erased by Esc alone, then Ctrl+Left, Delete, Home, Insert, Right,
                             // End, Backspace, an ignored F1 and a refused Up and Ctrl+Home, and
                             // CR LF as one Enter; at the Y reply Esc followed by ESC [ B (Esc
                             // alone, then Down), Left, Right and Right past the end (a blank);
                             // Ctrl+Right ends the report; Down and Esc before a letter are
                             // "Input error" at the ADJUST menu; F1 at the main menu asks for the
                             // point; the input ends in the middle of a reply.
                             ScriptCase{"EditingKeysAsEscapeSequences",
                                        "\x1b[A999\x1b"
                                        "80 x\x1b[1;5D\x1b[3~\x1b[1~\x1b[2~1\x1b[C\x1b[4~\x7f\x1bOP\x1b[A\x1b[1;5Hf\r\n"
                                        "\x1b\x1b[B6\x1b[D\x1b[C\x1b[Cf\n"
                                        "\x1b[1;5Ca\x1b[B\x1b"
                                        "e\x1bOP12",
                                        "keys-through-pipe.transcript"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Keys from a terminal, the output into a file: the same transcript as the
// same keys from a pipe give, and the terminal handed back.
TEST(TranscriptFromTerminalKeys, IsTheSameAsFromPipedKeys) {
  TmuxSession tmux({.command = "\"$QUORVEL\" > report.txt"});
  // Nothing shows in the pane; each key is typed once the program has taken
  // the previous one, which the transcript shows.
  auto waitForTranscript = [&](const std::string& end) {
    const auto deadline = TmuxSession::Clock::now() + TmuxSession::kDefaultTimeout;
    while (!tmux.fileText("report.txt").ends_with(end)) {
      if (TmuxSession::Clock::now() >= deadline) {
        return false;
      }
      std::this_thread::sleep_for(20ms);
    }
    return true;
  };
  ASSERT_TRUE(waitForTranscript("other keys continue:")) << tmux.fileText("report.txt");
  tmux.sendText("x");
  ASSERT_TRUE(waitForTranscript("X Coordinate  :? ")) << tmux.fileText("report.txt");
  tmux.sendText("80f");
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(waitForTranscript("Y Coordinate  :? ")) << tmux.fileText("report.txt");
  tmux.sendText("6f");
  tmux.sendKeys({"Enter"});
  ASSERT_TRUE(waitForTranscript("     Any key continues\n")) << tmux.fileText("report.txt");
  tmux.sendText(" ");
  ASSERT_TRUE(
      waitForTranscript("Measurements are in feet.\n\n Press A to adjust factors, H for help, Q to quit, other "
                        "keys continue:"))
      << tmux.fileText("report.txt");
  tmux.sendText("q");
  ASSERT_EQ(tmux.waitForStatus(), 0);
  const std::string expected = expectedText("typical-request.transcript");
  EXPECT_EQ(tmux.fileText("report.txt"), expected) << textDifference(expected, tmux.fileText("report.txt"));
  EXPECT_EQ(tmux.modesAfter(), tmux.modesBefore());
}

// A program that drives Quorvel through pipes sees each prompt before it
// answers: the prompt is written and flushed before every wait.
class Coprocess {
 public:
  Coprocess() {
    int in[2];
    int out[2];
    if (pipe(in) != 0 || pipe(out) != 0) {
      throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    for (int fd : {in[0], in[1], out[0], out[1]}) {
      posix_spawn_file_actions_addclose(&actions, fd);
    }
    char* argv[] = {const_cast<char*>(QUORVEL_BINARY), nullptr};
    if (posix_spawn(&pid_, QUORVEL_BINARY, &actions, nullptr, argv, environ) != 0) {
      throw std::runtime_error("spawn failed");
    }
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    toProgram_ = in[1];
    fromProgram_ = out[0];
  }
  Coprocess(const Coprocess&) = delete;
  Coprocess& operator=(const Coprocess&) = delete;
  ~Coprocess() {
    closeInput();
    close(fromProgram_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  void send(const std::string& bytes) { (void)!write(toProgram_, bytes.data(), bytes.size()); }
  void closeInput() {
    if (toProgram_ >= 0) {
      close(toProgram_);
      toProgram_ = -1;
    }
  }
  // Reads until the output so far ends with `end`, or the time is up.
  bool readUntil(const std::string& end) {
    const auto deadline = TmuxSession::Clock::now() + TmuxSession::kDefaultTimeout;
    while (!output_.ends_with(end)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - TmuxSession::Clock::now());
      pollfd ready{fromProgram_, POLLIN, 0};
      if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
        return false;
      }
      char buffer[4096];
      const ssize_t count = read(fromProgram_, buffer, sizeof buffer);
      if (count <= 0) {
        return false;
      }
      output_.append(buffer, static_cast<std::size_t>(count));
    }
    return true;
  }
  // Reads what is left, up to the end of the output.
  void readToEnd() {
    char buffer[4096];
    ssize_t count = 0;
    while ((count = read(fromProgram_, buffer, sizeof buffer)) > 0) {
      output_.append(buffer, static_cast<std::size_t>(count));
    }
  }
  int wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  [[nodiscard]] const std::string& output() const { return output_; }

 private:
  pid_t pid_ = -1;
  int toProgram_ = -1;
  int fromProgram_ = -1;
  std::string output_;
};

TEST(TranscriptThroughPipes, ShowsEachPromptBeforeWaitingForItsAnswer) {
  Coprocess quorvel;
  ASSERT_TRUE(quorvel.readUntil(" Press A to adjust factors, H for help, Q to quit, other keys continue:"))
      << quorvel.output();
  quorvel.send("x");
  ASSERT_TRUE(quorvel.readUntil("\n Distance to centerpole; X Coordinate  :? ")) << quorvel.output();
  quorvel.send("80f\n");
  ASSERT_TRUE(quorvel.readUntil("80f\n Distance above ground;  Y Coordinate  :? ")) << quorvel.output();
  quorvel.send("6f\n");
  ASSERT_TRUE(quorvel.readUntil("     Any key continues\n")) << quorvel.output();
  quorvel.send(" ");
  ASSERT_TRUE(quorvel.readUntil(" Press A to adjust factors, H for help, Q to quit, other keys continue:"))
      << quorvel.output();
  // The end of the input ends the run as Q does.
  quorvel.closeInput();
  quorvel.readToEnd();
  EXPECT_EQ(quorvel.wait(), 0);
  const std::string expected = expectedText("typical-request.transcript");
  EXPECT_EQ(quorvel.output(), expected) << textDifference(expected, quorvel.output());
}

}  // namespace
}  // namespace quorvel::e2e

namespace quorvel::e2e {
namespace {

TEST(TextDifference, ShowsOnlyTheLinesThatDifferWithTheirNumbers) {
  const std::string text = textDifference("a\nb\nc\nd\ne\nf\n", "a\nb\nc\nd\ne\nF\n\f\n");
  EXPECT_EQ(text.find("1|a"), std::string::npos) << text;
  EXPECT_NE(text.find("  5|e\n! 6-f\n! 6+F\n! 7-(no line)\n! 7+<FF>\n"), std::string::npos) << text;
  EXPECT_EQ(textDifference("same\n", "same\n"), "");
}

}  // namespace
}  // namespace quorvel::e2e
