#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Runs the built program in a private tmux server, for whole-program tests
// in a real terminal. Each TmuxSession starts its own server (so tests never
// share state or the user's tmux), fixes the pane size, turns the status
// line off and the escape delay to zero, and runs the program under a
// wrapper shell that records the terminal modes before and after it and its
// exit status, then keeps the pane (and so the last screen) open.
//
//   TmuxSession tmux;                       // 80x25, the program itself
//   ASSERT_TRUE(tmux.waitForText("Press A to adjust")) << tmux.screenText();
//   tmux.sendText("q");
//   EXPECT_EQ(tmux.waitForStatus(), 0);

namespace quorvel::e2e {

// One cell of a captured screen with its colours: numbers 0-15 for the 16
// terminal colours in ANSI order, -1 for the terminal's default colour.
struct StyledCell {
  std::string ch;  // UTF-8
  int fg = -1;
  int bg = -1;
};

struct TmuxOptions {
  int columns = 80;
  int rows = 25;
  // The shell command run in the pane in place of the program; empty runs
  // the program itself. "$QUORVEL" in it names the program; start it with
  // exec for signalProgram to reach it.
  std::string command{};
  // The locale the program runs in.
  std::string locale = "C.UTF-8";
};

class TmuxSession {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kDefaultTimeout{10000};

  explicit TmuxSession(TmuxOptions options = {});
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;
  ~TmuxSession();

  // Types text as it is, character by character.
  void sendText(const std::string& text);
  // Presses keys by their tmux names ("Enter", "Escape", "Left", "C-c", "F1").
  void sendKeys(const std::vector<std::string>& keys);
  // Sends bytes as they are, whatever they are (invalid UTF-8, NUL bytes,
  // escape sequences), as if the terminal had sent them.
  void sendBytes(const std::string& bytes);
  // Sends a signal to the program (not to the wrapper shell).
  void signalProgram(int signal);
  // Takes the pane's terminal away from under the program: the tmux server
  // and its pane go, as when a terminal emulator is closed.
  void hangUp();
  void resize(int columns, int rows);

  // The pane's rows as text, trailing blanks removed.
  [[nodiscard]] std::vector<std::string> screen() const;
  // The pane as one text, rows numbered, for failure messages.
  [[nodiscard]] std::string screenText() const;
  // The pane's cells with their colours.
  [[nodiscard]] std::vector<std::vector<StyledCell>> styledScreen() const;
  // The pane as tmux captures it with its attributes: text and the SGR
  // sequences that give each cell its colours, as they are (256-colour
  // indexes too).
  [[nodiscard]] std::string styledText() const;
  // The cursor as {row, column}, counted from 1.
  [[nodiscard]] std::pair<int, int> cursor() const;

  // Polls the screen until the predicate holds or the time is up.
  bool waitFor(const std::function<bool(const std::vector<std::string>&)>& holds,
               std::chrono::milliseconds timeout = kDefaultTimeout) const;
  // Waits until some row contains the text.
  bool waitForText(const std::string& text, std::chrono::milliseconds timeout = kDefaultTimeout) const;
  // Waits until the screen is exactly these rows (the rest blank); on failure
  // `difference` (if given) receives a readable comparison.
  bool waitForScreen(const std::vector<std::string>& rows, std::string* difference = nullptr,
                     std::chrono::milliseconds timeout = kDefaultTimeout) const;
  // Waits until the cursor stands right after an input mark "? " that ends
  // its row: a reply is awaited.
  bool waitForInputMark(std::chrono::milliseconds timeout = kDefaultTimeout) const;
  // Waits until the program's process no longer exists (for runs whose
  // wrapper cannot report a status, as when the terminal went away).
  bool waitForProgramGone(std::chrono::milliseconds timeout = kDefaultTimeout) const;
  // Waits until the program has ended and returns its exit status as the
  // shell saw it (128 + n for signal n).
  [[nodiscard]] std::optional<int> waitForStatus(std::chrono::milliseconds timeout = kDefaultTimeout) const;

  // The output of `stty -a` in the pane before the program started and
  // after it ended (the latter only once waitForStatus has succeeded).
  [[nodiscard]] std::string modesBefore() const;
  [[nodiscard]] std::string modesAfter() const;
  // The pane's terminal device (to read its modes with `stty -F` while the
  // program runs, or to write to it behind the program's back).
  [[nodiscard]] std::string paneTty() const;
  // The directory the wrapper runs in (for files a test command writes).
  [[nodiscard]] const std::string& directory() const { return directory_; }
  // A file of that directory, empty if there is none.
  [[nodiscard]] std::string fileText(const std::string& name) const;

 private:
  std::string tmux(const std::vector<std::string>& arguments) const;
  std::optional<int> programPid() const;

  TmuxOptions options_;
  std::string socket_;
  std::string socketPath_;  // the server's socket file, removed at the end
  bool serverGone_ = false;
  std::string directory_;
};

// A readable comparison of two screens: every row, with the differing ones
// marked and shown both ways.
std::string screenDifference(const std::vector<std::string>& expected, const std::vector<std::string>& actual);

// Runs a command without a shell and returns its standard output; the exit
// status goes to `status` if given.
std::string runCommand(const std::vector<std::string>& argv, int* status = nullptr);

}  // namespace quorvel::e2e
