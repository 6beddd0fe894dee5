// Quorvel's entry point: chooses how to meet the user (a terminal, or a
// pipe on either side), runs the program and hands the terminal back.
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <exception>
#include <memory>

#include "flow/program.h"
#include "terminal/charset.h"
#include "terminal/fd_io.h"
#include "terminal/key_source.h"
#include "terminal/terminal_device.h"
#include "terminal/terminal_session.h"
#include "terminal/transcript_device.h"

namespace {

constexpr int kInput = 0;
constexpr int kOutput = 1;
constexpr int kFailure = 1;

int runQuorvel() {
  std::setlocale(LC_CTYPE, "");
  const quorvel::OutputCharset charset = quorvel::charsetFromCodeset(nl_langinfo(CODESET));
  const bool inputIsTerminal = isatty(kInput) == 1;
  const bool outputIsTerminal = isatty(kOutput) == 1;

  quorvel::TerminalSession session(inputIsTerminal ? kInput : -1, outputIsTerminal ? kOutput : -1);
  const auto timing = inputIsTerminal ? quorvel::KeyDecoder::Timing::Terminal : quorvel::KeyDecoder::Timing::Pipe;
  quorvel::KeySource keys(kInput, quorvel::KeyDecoder(timing, quorvel::inputEncodingFor(charset)), session);
  std::unique_ptr<quorvel::ConsoleDevice> device;
  if (outputIsTerminal) {
    device = std::make_unique<quorvel::TerminalDevice>(kOutput, charset, keys);
  } else {
    device = std::make_unique<quorvel::TranscriptDevice>(kOutput, keys);
  }
  quorvel::Program program(*device);
  return program.run();
}

}  // namespace

int main() {
  try {
    return runQuorvel();
  } catch (const std::exception& fault) {
    // The session is gone by now: the terminal is back as it was.
    std::fprintf(stderr, "quorvel: %s\n", fault.what());
    return kFailure;
  }
}
