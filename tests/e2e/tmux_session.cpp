/*
 * Runs a program in a private tmux server and lets a test type to it, signal it and read its
 * screen. The constructor writes a wrapper script into a new directory and starts it in the pane;
 * the script leaves the pid, the status and the terminal modes there as files. Keys and captures
 * go through tmux(), which calls runCommand, while pid and status are polled from those files. The
 * screen waits build on waitFor, which captures the screen again until a condition holds. The
 * destructor ends the server and removes the directory.
 */
#include "e2e/tmux_session.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace quorvel::e2e {

namespace {

// A file that does not exist yet reads as empty, which the polling callers take to mean not ready.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Quotes a word for sh.
std::string shellQuoted(const std::string& word) {
  std::string out = "'";
  for (char c : word) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) {
    lines.push_back(line);
  }
  return lines;
}

std::string trimmed(std::string row) {
  // On a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
  // erased.
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

// Applies one SGR parameter list ("0;92;44") to the colours.
void applySgr(const std::string& parameters, int& fg, int& bg) {
  // The added ";" flushes the last number, and an empty parameter counts as 0. For 0;92;44 the
  // values are 0, which resets both, then 92 - 90 + 8 = 10 for the text and 44 - 40 = 4 for the
  // background. Codes not handled below, such as bold, leave the colours alone.
  std::vector<int> values;
  std::string number;
  for (char c : parameters + ";") {
    if (c == ';' || c == ':') {
      values.push_back(number.empty() ? 0 : std::stoi(number));
      number.clear();
    } else {
      number += c;
    }
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    const int v = values[i];
    if (v == 0) {
      fg = bg = -1;
    } else if (v >= 30 && v <= 37) {
      fg = v - 30;
    } else if (v >= 90 && v <= 97) {
      fg = v - 90 + 8;
    } else if (v == 39) {
      fg = -1;
    } else if (v >= 40 && v <= 47) {
      bg = v - 40;
    } else if (v >= 100 && v <= 107) {
      bg = v - 100 + 8;
    } else if (v == 49) {
      bg = -1;
    } else if ((v == 38 || v == 48) && i + 2 < values.size() && values[i + 1] == 5) {
      (v == 38 ? fg : bg) = values[i + 2];
      // Steps over the 5 and the colour number: in 38;5;44 the 44 must not be read again as a
      // background.
      i += 2;
    }
  }
}

std::atomic<int> sessionCounter{0};

}  // namespace

// Runs argv without a shell, with empty input, and returns its standard output; standard error
// goes where the test's own goes. The status is -1 if the program could not be started, else its
// exit code, or 128 plus the signal that killed it, as a shell counts.
std::string runCommand(const std::vector<std::string>& argv, int* status) {
  int out[2];
  if (pipe(out) != 0) {
    throw std::runtime_error("pipe failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) {
    args.push_back(const_cast<char*>(a.c_str()));
  }
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its copy of the write end: while one is open, read would wait for more
  // instead of reporting the end.
  close(out[1]);
  std::string output;
  if (spawned == 0) {
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) {
      output.append(buffer, static_cast<std::size_t>(n));
    }
  }
  close(out[0]);
  int wstatus = 0;
  if (spawned == 0) {
    // Comes after the reading: a child that fills the pipe blocks until it is emptied, so waiting
    // first could hang both.
    waitpid(pid, &wstatus, 0);
  }
  if (status != nullptr) {
    *status = spawned != 0 ? -1 : (WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus));
  }
  return output;
}

TmuxSession::TmuxSession(TmuxOptions options) : options_(std::move(options)) {
  const int serial = sessionCounter++;
  socket_ = "quorvel-e2e-" + std::to_string(getpid()) + "-" + std::to_string(serial);
  std::string pattern = "/tmp/quorvel-e2e-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  directory_ = pattern;

  std::string program = options_.command;
  if (program.empty()) {
    program = "exec \"$QUORVEL\"";
  }
  // The program's own pid lands in `pid` so that signals reach it and not
  // the wrapper shell.
  std::ofstream script(directory_ + "/run.sh");
  // $$ is written by a shell that then execs, which keeps the pid; the command must itself exec
  // the program, as the default does, for that pid to be the program's. The status is renamed into
  // place, so a reader finds it whole or not at all. The final sleep keeps the pane open for
  // captures after the program has ended.
  script << "cd " << shellQuoted(directory_) << "\n"
         << "QUORVEL=" << shellQuoted(QUORVEL_BINARY) << "\nexport QUORVEL\n"
         << "stty -a > modes-before 2>&1\n"
         << "LC_ALL=" << shellQuoted(options_.locale) << " sh -c 'echo $$ > pid; exec sh -c \"$0\"' "
         << shellQuoted(program) << "\n"
         << "echo $? > status.tmp && mv status.tmp status\n"
         << "stty -a > modes-after 2>&1\n"
         << "sleep 60\n";
  script.close();

  // One call carries all the commands, so both options are set before the session and its program
  // start. -d leaves the session detached, so the tests need no terminal of their own.
  tmux({"start-server",
        ";",
        "set-option",
        "-g",
        "status",
        "off",
        ";",
        "set-option",
        "-s",
        "escape-time",
        "0",
        ";",
        "new-session",
        "-d",
        "-s",
        "main",
        "-x",
        std::to_string(options_.columns),
        "-y",
        std::to_string(options_.rows),
        "sh " + shellQuoted(directory_ + "/run.sh")});
  // Asked for while the server runs, because the destructor unlinks the path after the server has
  // gone.
  socketPath_ = tmux({"display-message", "-p", "#{socket_path}"});
  while (!socketPath_.empty() && socketPath_.back() == '\n') {
    socketPath_.pop_back();
  }
}

TmuxSession::~TmuxSession() {
  if (!serverGone_) {
    tmux({"kill-server"});
  }
  if (!socketPath_.empty()) {
    unlink(socketPath_.c_str());
  }
  // The wrapper's files and whatever a test command wrote beside them.
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

std::string TmuxSession::tmux(const std::vector<std::string>& arguments) const {
  // -L picks this session's own server, and -f /dev/null keeps the user's tmux settings out of the
  // tests.
  std::vector<std::string> argv{"env", "LC_ALL=C.UTF-8", "tmux", "-u", "-L", socket_, "-f", "/dev/null"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return runCommand(argv);
}

// "--" ends the options, so a text that begins with "-" is typed too.
void TmuxSession::sendText(const std::string& text) { tmux({"send-keys", "-t", "main", "-l", "--", text}); }

void TmuxSession::sendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> arguments{"send-keys", "-t", "main"};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  tmux(arguments);
}

std::optional<int> TmuxSession::programPid() const {
  const auto deadline = Clock::now() + kDefaultTimeout;
  while (Clock::now() < deadline) {
    const std::string text = readFile(directory_ + "/pid");
    // The newline that echo writes last shows that the number is complete.
    if (!text.empty() && text.back() == '\n') {
      return std::stoi(text);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}

void TmuxSession::sendBytes(const std::string& bytes) {
  // A few hundred bytes per command keeps each command line short.
  constexpr std::size_t kChunk = 512;
  static constexpr char kHex[] = "0123456789abcdef";
  for (std::size_t start = 0; start < bytes.size(); start += kChunk) {
    std::vector<std::string> arguments{"send-keys", "-t", "main", "-H"};
    for (std::size_t i = start; i < std::min(bytes.size(), start + kChunk); ++i) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      // Two hex digits for -H: the byte 0x1b gives 1 and b.
      arguments.push_back({kHex[byte >> 4], kHex[byte & 15]});
    }
    tmux(arguments);
  }
}

void TmuxSession::hangUp() {
  tmux({"kill-server"});
  serverGone_ = true;
}

// The mark is a row that ends in "?" with the cursor one blank beyond it. Rows are trimmed, so for
// "X Coordinate  :?", 16 characters long, the blank is column 17 and the cursor must be in column
// 18.
bool TmuxSession::waitForInputMark(std::chrono::milliseconds timeout) const {
  return waitFor(
      [this](const std::vector<std::string>& rows) {
        const auto [row, column] = cursor();
        if (row < 1 || row > static_cast<int>(rows.size())) {
          return false;
        }
        const std::string& line = rows[static_cast<std::size_t>(row - 1)];
        return line.ends_with("?") && column == static_cast<int>(line.size()) + 2;
      },
      timeout);
}

// Returns false too when no pid turns up; that wait has its own limit, before timeout starts to
// count.
bool TmuxSession::waitForProgramGone(std::chrono::milliseconds timeout) const {
  const auto pid = programPid();
  if (!pid) {
    return false;
  }
  const auto deadline = Clock::now() + timeout;
  // A process that has ended but is not yet reaped is gone too.
  auto alive = [&] {
    if (kill(*pid, 0) != 0) {
      return false;
    }
    const std::string stat = readFile("/proc/" + std::to_string(*pid) + "/stat");
    // The state letter follows the program name in brackets, which may hold brackets itself, so
    // the last one counts. If the file could not be read, the process counts as alive and the next
    // round asks again.
    const std::size_t end = stat.rfind(')');
    return end == std::string::npos || end + 2 >= stat.size() || stat[end + 2] != 'Z';
  };
  while (alive()) {
    if (Clock::now() >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::string TmuxSession::fileText(const std::string& name) const { return readFile(directory_ + "/" + name); }

void TmuxSession::signalProgram(int signal) {
  if (const auto pid = programPid()) {
    kill(*pid, signal);
  }
}

void TmuxSession::resize(int columns, int rows) {
  tmux({"resize-window", "-t", "main", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

std::vector<std::string> TmuxSession::screen() const {
  std::vector<std::string> rows;
  for (const std::string& line : splitLines(tmux({"capture-pane", "-p", "-t", "main"}))) {
    rows.push_back(trimmed(line));
  }
  return rows;
}

std::string TmuxSession::screenText() const {
  std::ostringstream out;
  const std::vector<std::string> rows = screen();
  out << "screen:\n";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    out << (i + 1 < 10 ? " " : "") << i + 1 << "|" << rows[i] << "\n";
  }
  return out.str();
}

std::string TmuxSession::styledText() const { return tmux({"capture-pane", "-p", "-e", "-t", "main"}); }

std::vector<std::vector<StyledCell>> TmuxSession::styledScreen() const {
  std::vector<std::vector<StyledCell>> cells;
  // Both colours outlive the row loop, since a colour holds into the next row until a sequence
  // changes it. -N below keeps trailing blanks, whose background matters here.
  int fg = -1;
  int bg = -1;
  for (const std::string& line : splitLines(tmux({"capture-pane", "-p", "-e", "-N", "-t", "main"}))) {
    std::vector<StyledCell> row;
    for (std::size_t i = 0; i < line.size();) {
      const auto byte = static_cast<unsigned char>(line[i]);
      if (byte == 27 && i + 1 < line.size() && line[i + 1] == '[') {
        std::size_t end = i + 2;
        while (end < line.size() &&
               (std::isdigit(static_cast<unsigned char>(line[end])) || line[end] == ';' || line[end] == ':')) {
          ++end;
        }
        if (end < line.size() && line[end] == 'm') {
          applySgr(line.substr(i + 2, end - i - 2), fg, bg);
        }
        i = end + 1;
        continue;
      }
      std::size_t length = 1;
      if (byte >= 0xF0) {
        length = 4;
      } else if (byte >= 0xE0) {
        length = 3;
      } else if (byte >= 0xC0) {
        length = 2;
      }
      row.push_back(StyledCell{line.substr(i, length), fg, bg});
      i += length;
    }
    cells.push_back(row);
  }
  return cells;
}

std::pair<int, int> TmuxSession::cursor() const {
  const std::string text = tmux({"display-message", "-p", "-t", "main", "#{cursor_y} #{cursor_x}"});
  std::istringstream in(text);
  int row = 0;
  int column = 0;
  in >> row >> column;
  // tmux counts from 0: "18 71" becomes {19, 72}. Without output the result is {1, 1}.
  return {row + 1, column + 1};
}

bool TmuxSession::waitFor(const std::function<bool(const std::vector<std::string>&)>& holds,
                          std::chrono::milliseconds timeout) const {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    if (holds(screen())) {
      return true;
    }
    // Tested after the condition, so that the condition is tried at least once, even with a
    // timeout of 0.
    if (Clock::now() >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool TmuxSession::waitForText(const std::string& text, std::chrono::milliseconds timeout) const {
  return waitFor(
      [&](const std::vector<std::string>& rows) {
        return std::any_of(rows.begin(), rows.end(),
                           [&](const std::string& row) { return row.find(text) != std::string::npos; });
      },
      timeout);
}

bool TmuxSession::waitForScreen(const std::vector<std::string>& expected, std::string* difference,
                                std::chrono::milliseconds timeout) const {
  // Brings the rows to the expected count: missing ones are added empty, and surplus ones at the
  // end go while they are empty. With 19 rows expected, a pane of 25 can match if rows 20 to 25
  // are blank, but text in row 22 makes it fail.
  auto padded = [&](std::vector<std::string> rows) {
    rows.resize(std::max(rows.size(), expected.size()));
    while (!rows.empty() && rows.back().empty() && rows.size() > expected.size()) {
      rows.pop_back();
    }
    return rows;
  };
  std::vector<std::string> want = expected;
  const bool same = waitFor([&](const std::vector<std::string>& rows) { return padded(rows) == want; }, timeout);
  if (!same && difference != nullptr) {
    *difference = screenDifference(want, padded(screen()));
  }
  return same;
}

// Gives the status even if the modes do not arrive in time; nullopt means that no complete status
// was there by the deadline.
std::optional<int> TmuxSession::waitForStatus(std::chrono::milliseconds timeout) const {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const std::string text = readFile(directory_ + "/status");
    if (!text.empty() && text.back() == '\n') {
      // The modes are written right after the status.
      while (Clock::now() < deadline && readFile(directory_ + "/modes-after").empty()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      return std::stoi(text);
    }
    if (Clock::now() >= deadline) {
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string TmuxSession::paneTty() const {
  std::string tty = tmux({"display-message", "-p", "-t", "main", "#{pane_tty}"});
  while (!tty.empty() && (tty.back() == '\n' || tty.back() == ' ')) {
    tty.pop_back();
  }
  return tty;
}

std::string TmuxSession::modesBefore() const { return readFile(directory_ + "/modes-before"); }

// Empty until the program has ended, so call waitForStatus first.
std::string TmuxSession::modesAfter() const { return readFile(directory_ + "/modes-after"); }

std::string screenDifference(const std::vector<std::string>& expected, const std::vector<std::string>& actual) {
  std::ostringstream out;
  out << "screens differ (rows marked ! differ; - expected, + actual):\n";
  const std::size_t count = std::max(expected.size(), actual.size());
  for (std::size_t i = 0; i < count; ++i) {
    // A row missing on one side counts as empty, so extra blank rows are not marked.
    const std::string want = i < expected.size() ? expected[i] : "";
    const std::string got = i < actual.size() ? actual[i] : "";
    const std::string number = (i + 1 < 10 ? " " : "") + std::to_string(i + 1);
    if (want == got) {
      out << "  " << number << "|" << got << "\n";
    } else {
      out << "! " << number << "-" << want << "\n";
      out << "! " << number << "+" << got << "\n";
    }
  }
  return out.str();
}

}  // namespace quorvel::e2e
