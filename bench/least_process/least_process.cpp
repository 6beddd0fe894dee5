// The least a whole interactive program on a terminal needs, beside which
// the process benchmark measures quorvel: the same runtime linked the same
// way (libm too, whose long double functions the field arithmetic calls),
// the locale taken from the environment, the terminal's terminfo entry
// read, raw mode, a first screen of about the size of quorvel's written in
// one go, each key answered with a byte, and the run ended at Q by an
// exception, as quorvel ends it. Nothing of quorvel's own work is done.

#include <langinfo.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <string>

namespace {

struct Ended {};

bool writeAll(const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t wrote = write(1, bytes.data() + sent, bytes.size() - sent);
    if (wrote <= 0) {
      return false;
    }
    sent += static_cast<std::size_t>(wrote);
  }
  return true;
}

// A coloured screen of 24 rows of text under a cleared background, the
// last with a number worked out by libm from the terminfo entry.
std::string firstScreen(int colours) {
  std::string screen = "\x1b[?1049h\x1b[0;37;44m\x1b[2J\x1b[H";
  for (int row = 1; row < 24; ++row) {
    screen += "\x1b[" + std::to_string(row) + ";3H";
    screen += "The least interactive program: row " + std::to_string(row) + ", a line of text.";
  }
  screen +=
      "\x1b[24;3HThe sine of the number of colours: " + std::to_string(std::sin(static_cast<long double>(colours)));
  return screen;
}

// Echoes each key (a line feed for Enter) until Q.
void answerKeys() {
  for (;;) {
    char key = 0;
    if (read(0, &key, 1) != 1 || key == 'q' || !writeAll(std::string(1, key == '\r' ? '\n' : key))) {
      throw Ended{};
    }
  }
}

}  // namespace

int main() {
  std::setlocale(LC_CTYPE, "");
  const std::string codeset = nl_langinfo(CODESET);
  int status = 0;
  if (setupterm(nullptr, -1, &status) != 0 || status != 1 || codeset.empty()) {
    return 1;
  }
  const int colours = tigetnum("colors");
  del_curterm(cur_term);
  termios saved{};
  if (tcgetattr(0, &saved) != 0) {
    return 1;
  }
  termios raw = saved;
  cfmakeraw(&raw);
  tcsetattr(0, TCSAFLUSH, &raw);
  try {
    if (writeAll(firstScreen(colours))) {
      answerKeys();
    }
  } catch (const Ended&) {
    writeAll("\x1b[0m\x1b[?1049l");
  }
  tcsetattr(0, TCSAFLUSH, &saved);
  return 0;
}
