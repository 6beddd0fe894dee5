// Quorvel's entry point: chooses how to meet the user (a terminal, or a
// pipe on either side), runs the program and hands the terminal back.
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>

#include "app/program.h"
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

constexpr const char* kUsage = "Usage: quorvel [--help | --version]\n";

constexpr const char* kHelp = R"(Usage: quorvel [--help | --version]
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
  --help      print this help and exit
  --version   print the version and the licence and exit

Exit status: 0 Q or the end of the input, 130 Ctrl+C at a reply or SIGINT,
129 SIGHUP, 143 SIGTERM, 141 a closed output pipe, 1 any other read or write
error or a closed standard input, output or error, 2 a refused argument.

Environment: ESCDELAY, the milliseconds a lone ESC waits for the rest of a
key's sequence (100 by default, at most 1000).
)";

// The command line, read before the terminal is touched: nothing, --help or
// --version. Gives the exit status when the program should not start.
std::optional<int> answerArguments(int argc, char** argv) {
  if (argc == 1) {
    return std::nullopt;
  }
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kHelp, stdout);
    return std::fflush(stdout) == 0 ? 0 : kFailure;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("quorvel %s\n%s", quorvel::kVersion, quorvel::kLicenceLines);
    return std::fflush(stdout) == 0 ? 0 : kFailure;
  }
  if (argc == 2) {
    std::fprintf(stderr, "quorvel: unknown argument '%s'\n%s", argv[1], kUsage);
  } else {
    std::fprintf(stderr, "quorvel: takes one argument at most\n%s", kUsage);
  }
  return kRefused;
}

int runQuorvel() {
  quorvel::requireStandardStreams();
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
    device = std::make_unique<quorvel::TranscriptDevice>(kOutput, keys);
  }
  quorvel::Program program(*device);
  return program.run();
}

}  // namespace

int main(int argc, char** argv) {
  if (const std::optional<int> status = answerArguments(argc, argv)) {
    return *status;
  }
  try {
    return runQuorvel();
  } catch (const std::exception& fault) {
    // The session is gone by now: the terminal is back as it was.
    std::fprintf(stderr, "quorvel: %s\n", fault.what());
    return kFailure;
  }
}
