// The same screens as the typical request (typical_request.h), drawn by
// ncurses on the same xterm-256color terminal of 80x25: every cell of each
// screen put into curses' window with its colours, the cursor placed, and
// one refresh, as a terminfo-driven full-screen program would draw them. The
// bytes each refresh writes stand beside Quorvel's own in the summary.
//
// Counters of every NcursesRefresh/<transition>:
//   bytes  written by ncurses' refreshes over the transition; the start-up
//          leaves out what ncurses sends before its first clear (the
//          alternate screen and its other set-up strings)

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "terminal/escape_writer.h"
#include "typical_request.h"

// curses.h defines macros with common names (move, clear, refresh,
// timeout, ...): it comes last.
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace quorvel::bench {
namespace {

// The ANSI colour a PC palette colour is drawn in.
short ansiOf(int pcColour) { return static_cast<short>((pcColour < 8 ? 0 : 8) + ansiColour(pcColour)); }

// One pair for each foreground (16) and background (8), in ANSI numbers.
short pairOf(int foreground, int background) {
  return static_cast<short>(1 + ansiOf(foreground) * 8 + ansiOf(background));
}

std::string fileText(std::FILE* file) {
  std::fflush(file);
  struct stat status {};
  fstat(fileno(file), &status);
  std::string text(static_cast<std::size_t>(status.st_size), '\0');
  if (pread(fileno(file), text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
    throw std::runtime_error("cannot read back what ncurses wrote");
  }
  return text;
}

// The bytes of each update's refresh, in the order of the updates.
std::vector<std::size_t> refreshBytes(const std::vector<Update>& updates) {
  std::setlocale(LC_ALL, "C.UTF-8");
  setenv("LINES", std::to_string(kTerminalRows).c_str(), 1);
  setenv("COLUMNS", std::to_string(kTerminalColumns).c_str(), 1);
  std::FILE* out = std::tmpfile();
  std::FILE* in = std::fopen("/dev/null", "r");
  if (out == nullptr || in == nullptr) {
    throw std::runtime_error("cannot open the files ncurses draws on");
  }
  SCREEN* screen = newterm("xterm-256color", out, in);
  if (screen == nullptr) {
    throw std::runtime_error("ncurses does not know xterm-256color");
  }
  set_term(screen);
  start_color();
  for (int foreground = 0; foreground < 16; ++foreground) {
    for (int background = 0; background < 8; ++background) {
      init_pair(pairOf(foreground, background), ansiOf(foreground), ansiOf(background));
    }
  }
  std::vector<std::size_t> bytes;
  std::size_t written = fileText(out).size();
  for (const Update& update : updates) {
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) {
        const Cell& cell = update.next.at(row, column);
        const wchar_t glyph[] = {static_cast<wchar_t>(cp437Glyph(cell.ch)), L'\0'};
        cchar_t drawn{};
        setcchar(&drawn, glyph, A_NORMAL, pairOf(cell.fg & 15, cell.bg & 7), nullptr);
        // The bottom-right cell is put but reported as an error: the
        // cursor cannot go past it.
        (void)mvwadd_wch(stdscr, row - 1, column - 1, &drawn);
      }
    }
    wmove(stdscr, update.next.cursor.row - 1, std::min(update.next.cursor.column, kColumns) - 1);
    wrefresh(stdscr);
    const std::string text = fileText(out);
    std::size_t sent = text.size() - written;
    if (bytes.empty()) {
      // ncurses' own set-up before its first clear is no part of a screen.
      const std::size_t clear = text.find("\x1b[H\x1b[2J", written);
      if (clear != std::string::npos) {
        sent = text.size() - clear;
      }
    }
    bytes.push_back(sent);
    written = text.size();
  }
  endwin();
  delscreen(screen);
  std::fclose(out);
  std::fclose(in);
  return bytes;
}

struct NcursesFigures {
  std::vector<Update> updates = recordUpdates(typicalRequest());
  std::map<std::string, double> bytes;

  NcursesFigures() {
    const std::vector<std::size_t> sent = refreshBytes(updates);
    for (std::size_t i = 0; i < updates.size(); ++i) {
      bytes[updates[i].transition] += static_cast<double>(sent[i]);
    }
  }
};

const NcursesFigures& figures() {
  static const NcursesFigures kept;
  return kept;
}

void ncursesRefresh(benchmark::State& state, const std::string& transition) {
  const NcursesFigures& kept = figures();
  for (auto _ : state) {
    benchmark::DoNotOptimize(kept.bytes.at(transition));
  }
  state.counters["bytes"] = kept.bytes.at(transition);
}

const bool kRegistered = [] {
  for (const std::string& transition : transitionsOf(typicalRequest())) {
    benchmark::RegisterBenchmark(("NcursesRefresh/" + transition).c_str(), ncursesRefresh, transition)->Iterations(1);
  }
  return true;
}();

}  // namespace
}  // namespace quorvel::bench
