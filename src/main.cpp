// Quorvel's entry point: chooses how to meet the user (a terminal, or a
// pipe on either side), runs the program and hands the terminal back.
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/program.h"
#include "pole/ground_check.h"
#include "pole/pole_error.h"
#include "pole/pole_file_store.h"
#include "pole/pole_file_writer.h"
#include "terminal/charset.h"
#include "terminal/escape_delay.h"
#include "terminal/fd_io.h"
#include "terminal/key_source.h"
#include "terminal/standard_streams.h"
#include "terminal/terminal_device.h"
#include "terminal/terminal_session.h"
#include "terminal/terminfo/terminal_description.h"
#include "terminal/transcript_device.h"
#include "version.h"

namespace {

constexpr int kInput = 0;
constexpr int kOutput = 1;
constexpr int kFailure = 1;
constexpr int kRefused = 2;

constexpr const char* kUsage = "Usage: quorvel [--pole FILE] [--save FILE] | --help | --version\n";

constexpr const char* kHelp = R"(Usage: quorvel [--pole FILE] [--save FILE] | --help | --version
The magnetic field that the eleven conductors of one power-line pole produce
at a point you choose, in an interactive 80x25 colour text screen.

At the main menu: A adjusts the phases, currents, arms and heights, H shows
the help page, Q ends, and any other key asks for the point (X, the distance
from the pole centre, then Y, the height above ground). Ctrl+Z at any wait
suspends the program; fg brings it back. A length is typed in
the unit on the screen, or with the suffix f (feet) or m (meters).

When standard input is not a terminal its bytes are read as keys; when
standard output is not a terminal a plain transcript is written instead of
a screen, as it is on a terminal that cannot move the cursor (TERM=dumb).
NO_COLOR set and not empty draws the screens without colours.
  printf 'x80f\n6f\n q' | quorvel > report.txt

Options:
  --pole FILE  start with the table of a pole file, the format quorvel-profile
               reads (slots not in it keep their defaults)
  --save FILE  write the table to FILE, in that format, when the run ends by
               Q, the end of piped input or Ctrl+C at a reply (not when the
               terminal goes away): the file --pole read with only the
               changed values changed (its comments and electric columns
               kept), else the whole table; the same FILE as --pole keeps a
               pole between runs
  --help       print this help and exit
  --version    print the version and the licence and exit

Exit status: 0 Q or the end of piped input, 130 Ctrl+C at a reply or SIGINT,
129 SIGHUP or a terminal that went away, 143 SIGTERM, 141 a closed output
pipe, 128+N any other signal N that ends it (the terminal handed back first),
1 any other read or write error, a closed standard input, output or error, or
a pole that cannot be saved (a run that ended with 130 keeps it), 2 a refused
argument or pole file.

Environment: ESCDELAY, the milliseconds a lone ESC waits for the rest of a
key's sequence (100 by default, at most 1000).
)";

// Writes the text of --help or --version; a failure is one line on
// standard error and status 1.
int answerWith(const std::string& text) {
  errno = 0;
  const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
  if (!written) {
    const int reason = errno != 0 ? errno : EIO;
    std::fprintf(stderr, "quorvel: cannot write the output: %s\n", std::strerror(reason));
    return kFailure;
  }
  return 0;
}

// Answers --help, --version and refused arguments. Gives the exit status
// when the program should not start.
std::optional<int> answerArguments(const quorvel::CommandLine& line) {
  if (!line.refusal.empty()) {
    std::fprintf(stderr, "quorvel: %s\n%s", line.refusal.c_str(), kUsage);
    return kRefused;
  }
  switch (line.request) {
    case quorvel::CommandLine::Request::Help:
      return answerWith(kHelp);
    case quorvel::CommandLine::Request::Version:
      return answerWith(std::string("quorvel ") + quorvel::kVersion + "\n" + quorvel::kLicenceLines);
    case quorvel::CommandLine::Request::Run:
      break;
  }
  return std::nullopt;
}

// How a run ended: its exit status and the table it leaves.
struct RunEnd {
  int status;
  quorvel::ConductorTable table;
};

RunEnd runQuorvel(const std::optional<quorvel::ConductorTable>& pole) {
  std::setlocale(LC_CTYPE, "");
  const quorvel::OutputCharset charset = quorvel::charsetFromCodeset(nl_langinfo(CODESET));
  const bool inputIsTerminal = isatty(kInput) == 1;
  // A terminal whose screen cannot be drawn gets the transcript, as a pipe.
  const quorvel::TerminalDescription terminal =
      isatty(kOutput) == 1 ? quorvel::describeOutputTerminal() : quorvel::TerminalDescription{};
  if (!terminal.refusal.empty()) {
    std::fprintf(stderr, "quorvel: %s\n", terminal.refusal.c_str());
  }
  const bool outputIsTerminal = terminal.capabilities.has_value();

  quorvel::TerminalSession session(inputIsTerminal ? kInput : -1, outputIsTerminal ? kOutput : -1);
  const auto timing = inputIsTerminal ? quorvel::KeyDecoder::Timing::Terminal : quorvel::KeyDecoder::Timing::Pipe;
  const auto escapeWait = quorvel::escapeWaitFrom(std::getenv("ESCDELAY"));
  quorvel::KeySource keys(kInput, quorvel::KeyDecoder(timing, quorvel::inputEncodingFor(charset), escapeWait), session);
  std::unique_ptr<quorvel::ConsoleDevice> device;
  if (outputIsTerminal) {
    device = std::make_unique<quorvel::TerminalDevice>(kOutput, charset, keys, session, *terminal.capabilities);
  } else {
    const auto output = isatty(kOutput) == 1 ? quorvel::Peer::Terminal : quorvel::Peer::Other;
    device = std::make_unique<quorvel::TranscriptDevice>(kOutput, keys, output);
  }
  quorvel::Program program(*device, pole);
  const int status = program.run();
  return {status, program.line().table};
}

// The pole file a run read, and whether --save names that same file.
struct ReadPole {
  quorvel::PoleFileOnDisk file;
  bool savedOver = false;
};

void warnOfConductorsBelowGround(const quorvel::ConductorTable& table) {
  for (const std::string& below : quorvel::conductorsAtOrBelowGround(table, quorvel::Unit::Meters)) {
    std::fprintf(stderr, "quorvel: warning: %s\n", below.c_str());
  }
}

// Writes the pole a run left to `path`, unless the profile program would
// refuse it: what is saved always loads again. The file read is written
// only when the run changed it, and only while it is still as read.
void savePole(const std::string& path, const std::optional<ReadPole>& read, const quorvel::ConductorTable& table) {
  const std::string text = read ? quorvel::keptPoleFileText(read->file.kept, table) : quorvel::poleFileText(table);
  if (read && read->savedOver && text == read->file.kept.text) {
    return;  // nothing changed: the file stays as it is, whatever it holds now
  }
  const quorvel::ElectricTable electric = read ? read->file.kept.electric : quorvel::defaultElectricTable();
  if (const std::optional<std::string> refusal = quorvel::geometrySaveRefusal(path, table, electric)) {
    throw quorvel::PoleError(*refusal);
  }
  if (read && read->savedOver) {
    quorvel::savePoleFileOver(path, text, read->file);
  } else {
    quorvel::savePoleFile(path, text);
  }
  warnOfConductorsBelowGround(table);
}

// Saves the table a run left, once the terminal is handed back: the pole
// file read with the values the run changed, or the whole table when none
// was read. A failure is one line, and a run that ended well then ends with
// status 1; a run already ending in failure or by Ctrl+C keeps its status.
int saveAtEnd(const std::string& path, const std::optional<ReadPole>& read, const RunEnd& end) {
  try {
    savePole(path, read, end.table);
  } catch (const quorvel::PoleError& failed) {
    std::fprintf(stderr, "quorvel: %s\n", failed.what());
    return end.status == 0 ? kFailure : end.status;
  }
  return end.status;
}

}  // namespace

int main(int argc, char** argv) {
  const quorvel::CommandLine line = quorvel::readCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (const std::optional<int> status = answerArguments(line)) {
    return *status;
  }
  try {
    // Before anything opens a file, the pole file included.
    quorvel::requireStandardStreams();
    std::optional<ReadPole> read;
    std::optional<quorvel::ConductorTable> pole;
    try {
      if (line.poleFile) {
        read = ReadPole{quorvel::readPoleFileOnDisk(*line.poleFile)};
        pole = read->file.kept.table;
        read->savedOver = line.saveFile && quorvel::identityAt(*line.saveFile) == read->file.identity;
        warnOfConductorsBelowGround(*pole);
      }
      if (line.saveFile) {
        if (const std::optional<std::string> refusal = quorvel::saveRefusal(*line.saveFile)) {
          throw quorvel::PoleError(*refusal);
        }
      }
    } catch (const quorvel::PoleError& refused) {
      std::fprintf(stderr, "quorvel: %s\n", refused.what());
      return kRefused;
    }
    const RunEnd end = runQuorvel(pole);
    return line.saveFile ? saveAtEnd(*line.saveFile, read, end) : end.status;
  } catch (const std::exception& fault) {
    // The session is gone by now: the terminal is back as it was.
    std::fprintf(stderr, "quorvel: %s\n", fault.what());
    return kFailure;
  }
}
