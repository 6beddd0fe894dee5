// quorvel-profile: the field of the pole along a lateral profile or at
// chosen points, with the maximum field and a check against an exposure
// limit. Reads the command line (and a pole file), writes each point to
// standard output as soon as it is computed, and a progress bar on standard
// error when that is a terminal and the run is long.
#include <langinfo.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <istream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "files/descriptor_input.h"
#include "model/line_model.h"
#include "plan/map_look.h"
#include "plan/option_help.h"
#include "plan/options.h"
#include "run/phasing_run.h"
#include "run/profile_run.h"
#include "run/progress.h"
#include "run/raise_search.h"
#include "run/scenario_run.h"
#include "signals/ending_signals.h"
#include "values/escaped_text.h"
#include "values/profile_error.h"
#include "version.h"
#include "write/conductor_report.h"
#include "write/phasing_output.h"
#include "write/picture_file.h"
#include "write/raise_output.h"
#include "write/section_output.h"

namespace {

constexpr int kRefused = 2;
constexpr int kFailure = 1;
constexpr int kLimitExceeded = 3;
constexpr int kNothingChecked = 4;

// Standard input as a stream whose read errors show: a folder, or a
// terminal gone, is refused as a pole file that cannot be read.
class StandardInputStream : public std::istream {
 public:
  StandardInputStream() : std::istream(&buffer_) {}

 private:
  quorvel::DescriptorInput buffer_{STDIN_FILENO};
};

// Whether standard input was open when the program started, before
// anything could open a file in its place.
bool gStandardInputOpen = true;

quorvel::OpenedFile openFile(const std::string& name) {
  if (name == "-") {
    struct stat status {};
    if (!gStandardInputOpen || fstat(STDIN_FILENO, &status) != 0) {
      return {nullptr, "standard input is closed"};
    }
    if (S_ISDIR(status.st_mode)) {
      return {nullptr, std::strerror(EISDIR)};
    }
    return {std::make_unique<StandardInputStream>(), ""};
  }
  struct stat status {};
  if (stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    return {nullptr, std::strerror(EISDIR)};
  }
  errno = 0;
  auto in = std::make_unique<std::ifstream>(name);
  if (!*in) {
    return {nullptr, errno != 0 ? std::strerror(errno) : "unknown reason"};
  }
  return {std::move(in), ""};
}

bool localeIsUtf8() {
  // A program starts in the C locale, so nl_langinfo() would not describe the user's without this
  // call. Setting LC_CTYPE alone leaves the decimal point of the printf family a period, which the
  // CSV depends on.
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// Without UTF-8 the micro sign becomes "u".
std::string forLocale(std::string text, bool utf8) {
  if (utf8) {
    return text;
  }
  // The sign is two bytes in UTF-8 and its replacement one, so 200 µT becomes 200 uT. The search
  // resumes at the replaced spot, which no longer matches, and so moves forward.
  for (std::size_t at = text.find("µ"); at != std::string::npos; at = text.find("µ", at)) {
    text.replace(at, std::strlen("µ"), "u");
  }
  return text;
}

// Standard output failed; what() is the system's reason.
class WriteFailure : public std::runtime_error {
 public:
  explicit WriteFailure(const std::string& reason) : std::runtime_error(reason) {}
};

// Whether the progress bar is on the terminal, for the signal handler.
std::atomic<bool> gBarShown{false};

// The actions found for the signals that end the program, which the bar
// is taken off the terminal for.
quorvel::FoundActions gFoundActions;

void eraseBar() noexcept {
  if (gBarShown.exchange(false)) {
    static constexpr char kErase[] = "\r\033[K";
    (void)!write(STDERR_FILENO, kErase, sizeof kErase - 1);
  }
}

// Erases the bar, puts back the action found for the signal and sends it
// again, which then takes effect. Async-signal-safe.
extern "C" void eraseBarAndResend(int signal) { gFoundActions.cleanUpAndResend(signal, eraseBar); }

// The progress bar on standard error: shown only when that is a terminal
// and the run looks like taking a second or more, redrawn in place at most
// ten times a second, with the time left at the rate measured since the
// run began, and erased when the run ends or a signal ends the program.
class ProgressBar {
 public:
  ProgressBar() : terminal_(isatty(STDERR_FILENO) == 1) {
    if (!terminal_) {
      return;
    }
    sigset_t none;
    sigemptyset(&none);
    gFoundActions.install(eraseBarAndResend, none);
  }

  void update(std::size_t done, std::size_t total) {
    if (!terminal_ || total == 0) {
      return;
    }
    if (done >= total) {
      erase();
      return;
    }
    const Clock::time_point now = Clock::now();
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const double fraction = static_cast<double>(done) / static_cast<double>(total);
    rate_.look(elapsed, done);
    const std::optional<double> left = rate_.secondsLeft(total);
    if (!left) {
      return;
    }
    if (!shown_ && !(elapsed >= kFirstLook && quorvel::profile::worthABar(fraction, elapsed))) {
      return;
    }
    if (shown_ && now - drawn_ < kRedraw) {
      return;
    }
    const std::string line = "\r" + quorvel::profile::progressLine(fraction, *left, kBarWidth) + "\033[K";
    std::fputs(line.c_str(), stderr);
    shown_ = true;
    gBarShown = true;
    drawn_ = now;
  }

  // Takes the bar off the terminal, as before a row is written to it.
  void erase() {
    if (shown_) {
      gBarShown = false;
      std::fputs("\r\033[K", stderr);
      shown_ = false;
    }
  }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr double kFirstLook = 0.2;  // seconds before the run is judged
  static constexpr std::chrono::milliseconds kRedraw{100};
  static constexpr int kBarWidth = 30;

  bool terminal_;
  bool shown_ = false;
  Clock::time_point start_ = Clock::now();
  Clock::time_point drawn_;
  quorvel::profile::RateEstimate rate_;
};

// Standard output, every write checked.
class StandardOutput {
 public:
  // With standard output redirected to a file the bar stays in place, as rows then do not land on
  // it. The bar is held by reference and must outlive this object.
  StandardOutput(bool utf8, ProgressBar& bar) : utf8_(utf8), sharesTerminal_(isatty(STDOUT_FILENO) == 1), bar_(bar) {}

  void write(std::string_view text) {
    if (sharesTerminal_) {
      bar_.erase();
    }
    const std::string shown = forLocale(std::string(text), utf8_);
    if (std::fwrite(shown.data(), 1, shown.size(), stdout) != shown.size()) {
      fail();
    }
  }

  // Bytes as they are, as a picture is written.
  void writeRaw(std::string_view bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
      fail();
    }
  }

  void finish() {
    // Buffered text may fail only when flushed, as on a full disk, so each path through
    // runProfile() that returns 0 calls finish() first; ferror() also catches an error left from
    // an earlier write.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
      fail();
    }
  }

 private:
  // EIO stands in when errno holds no reason.
  [[noreturn]] static void fail() { throw WriteFailure(std::strerror(errno != 0 ? errno : EIO)); }

  bool utf8_;
  bool sharesTerminal_;
  ProgressBar& bar_;
};

// The terminal map's colours and width, from standard output and the
// environment.
quorvel::profile::MapLook mapLook() {
  winsize size{};
  const bool terminal = isatty(STDOUT_FILENO) == 1;
  const bool sized = terminal && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0;
  const int columns = sized ? size.ws_col : 0;
  return {
      quorvel::profile::colourModeFor(terminal, std::getenv("NO_COLOR"), std::getenv("TERM"), std::getenv("COLORTERM")),
      quorvel::profile::mapWidthFor(columns, std::getenv("COLUMNS")), sized ? size.ws_row : 0,
      [](const std::string& note) { std::fprintf(stderr, "quorvel-profile: %s\n", note.c_str()); }};
}

using quorvel::profile::ProfileRun;
using quorvel::profile::Scenario;
using quorvel::profile::TextSink;

// Every refusal of the arguments comes before the first warning, so that a
// refused run prints only why; then the warnings, and the sections written
// as they are asked for.
void warnAndWriteSections(const std::vector<Scenario>& scenarios, const TextSink& sectionOutput) {
  for (const Scenario& scenario : scenarios) {
    quorvel::profile::checkSectionFile(scenario.run);
    quorvel::profile::checkPictureFiles(scenario.run);
  }
  for (const Scenario& scenario : scenarios) {
    for (const std::string& warning : scenario.run.warnings) {
      std::fprintf(stderr, "quorvel-profile: warning: %s\n", warning.c_str());
    }
    if (!scenario.run.phasing && !scenario.run.raise) {
      writeSectionFile(scenario.run, sectionOutput);
    }
  }
}

// --optimise-phasing: the search, the best arrangement's section, the report.
int searchPhasing(const ProfileRun& run, StandardOutput& out, ProgressBar& bar, const TextSink& sectionOutput) {
  using namespace quorvel::profile;
  const PhasingReport report =
      optimisePhasing(run, [&bar](std::size_t done, std::size_t total) { bar.update(done, total); });
  writeSectionFile(run, report.best.front().conductors, sectionOutput);
  out.write(phasingText(run, report, run.form == OutputForm::Csv));
  out.finish();
  return run.check && report.limitExceeded ? kLimitExceeded : 0;
}

// --find-clearance: the least raise, its section, the report.
int searchClearance(const ProfileRun& run, StandardOutput& out, const TextSink& sectionOutput) {
  using namespace quorvel::profile;
  const RaiseOutcome raised = findClearance(run);
  if (raised.centimetres) {
    writeSectionFile(run, raised.conductors, sectionOutput);
  } else if (run.writeSection) {
    std::fprintf(stderr, "quorvel-profile: --write-section %s: not written: no raise up to 100 m suffices\n",
                 quorvel::printableText(*run.writeSection).c_str());
  }
  out.write(raiseText(run, raised, run.form == OutputForm::Csv));
  out.finish();
  return run.check && !raised.centimetres ? kLimitExceeded : 0;
}

// The exit status of a run's points: 3 when --check found a limit exceeded,
// 4 (said) when it judged no point.
int checkStatus(const ProfileRun& run, const quorvel::profile::RunOutcome& outcome) {
  if (!run.check) {
    return 0;
  }
  if (outcome.limitExceeded) {
    return kLimitExceeded;
  }
  // A check that judged no point has not passed.
  if (outcome.checkedNone) {
    std::fprintf(stderr,
                 "quorvel-profile: --check: no point was checked: each is inside a conductor, beyond range or within "
                 "--clearance of a conductor's surface\n");
    return kNothingChecked;
  }
  return 0;
}

// The points of every scenario solved and written.
int computePoints(std::vector<Scenario>& scenarios, StandardOutput& out, ProgressBar& bar, bool utf8) {
  using namespace quorvel::profile;
  const TextSink text = [&out](std::string_view piece) { out.write(piece); };
  const TextSink bytes = [&out](std::string_view piece) { out.writeRaw(piece); };
  const ProgressHook progress = [&bar](std::size_t done, std::size_t total) { bar.update(done, total); };
  for (Scenario& scenario : scenarios) {
    scenario.run.pictures.look = mapLook();
  }
  const ProfileRun& run = scenarios.front().run;
  RunOutcome outcome;
  if (scenarios.size() > 1) {
    outcome = computeScenarios(scenarios, text, utf8, bytes, progress);
  } else {
    const std::unique_ptr<RowWriter> writer = writerFor(run, text, utf8, bytes);
    outcome = computeProfile(run, *writer, progress);
  }
  out.finish();
  return checkStatus(run, outcome);
}

int runProfile(const std::vector<std::string>& args) {
  using namespace quorvel::profile;
  const CommandLine commandLine = parseCommandLine(args);
  const bool utf8 = localeIsUtf8();
  ProgressBar bar;
  StandardOutput out(utf8, bar);
  if (commandLine.help || commandLine.version) {
    out.write(commandLine.help ? helpText()
                               : std::string("quorvel-profile ") + quorvel::kVersion + "\n" + quorvel::kLicenceLines);
    out.finish();
    return 0;
  }
  std::vector<Scenario> scenarios = prepareScenarios(commandLine, openFile);
  const TextSink sectionOutput = [&out](std::string_view text) { out.writeRaw(text); };
  warnAndWriteSections(scenarios, sectionOutput);
  const ProfileRun& run = scenarios.front().run;
  if (run.phasing) {
    return searchPhasing(run, out, bar, sectionOutput);
  }
  if (run.raise) {
    return searchClearance(run, out, sectionOutput);
  }
  if (run.conductorReport) {
    out.write(scenarioConductorReports(scenarios, run.form == OutputForm::Csv));
    out.finish();
    return 0;
  }
  if (run.lineConstants) {
    out.write(scenarioLineConstants(scenarios, run.form == OutputForm::Csv));
    out.finish();
    return 0;
  }
  if (run.points.size() == 0) {
    out.finish();  // a section written to standard output
    return 0;
  }
  return computePoints(scenarios, out, bar, utf8);
}

}  // namespace

int main(int argc, char** argv) {
  gStandardInputOpen = quorvel::isOpenDescriptor(STDIN_FILENO);
  try {
    return runProfile(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const quorvel::ProfileError& refused) {
    std::fprintf(stderr, "quorvel-profile: %s\n", refused.what());
    return kRefused;
  } catch (const WriteFailure& failure) {
    std::fprintf(stderr, "quorvel-profile: cannot write the output: %s\n", failure.what());
    return kFailure;
  } catch (const std::exception& fault) {
    std::fprintf(stderr, "quorvel-profile: %s\n", fault.what());
    return kFailure;
  }
}
