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
#include "plan/options.h"
#include "points/profile_error.h"
#include "profile/phasing_run.h"
#include "profile/profile_run.h"
#include "profile/progress.h"
#include "profile/scenario_run.h"
#include "signals/ending_signals.h"
#include "version.h"
#include "write/conductor_report.h"
#include "write/phasing_output.h"
#include "write/section_output.h"

namespace {

constexpr int kRefused = 2;
constexpr int kFailure = 1;
constexpr int kLimitExceeded = 3;

constexpr const char* kHelp = R"(Usage: quorvel-profile [OPTION]...
The magnetic and electric fields of the conductors on one pole, along a
lateral profile or at chosen points: the resultant (for the magnetic field
the mean field of the interactive report), the maximum and minimum field (the
RMS axes of the field ellipse) and the ratio of the resultant (or the maximum
field) to an exposure limit, for each field.

The pole (the interactive program's default table, then changed):
  --pole FILE             read conductors from FILE ("-": standard input), one
                            per line: SLOT PHASE AMPS ARM HEIGHT, optionally
                            followed by KV DIAMETER BUNDLE BUNDLE-DIAMETER
                            ("-" keeps a value, "#" starts a comment; slots 10
                            and 11 take "-" for PHASE and AMPS, slot 10 for
                            KV, slot 11 for all four)
  --set SLOT.FIELD=VALUE  change one field of a slot; FIELD is phase, amps,
                          arm or height (slots 10 and 11: arm, height), or
                          for the electric field kv (the circuit's kV line to
                          line RMS, 0 grounded), diameter, bundle (the number
                          of subconductors) or bundle-diameter (slot 10: all
                          but kv; slot 11, shielded: none). Diameters are
                          lengths (see Points), at most 0.2 m (a bundle's
                          5 m); a distribution phase (7-9) is in whole
                          degrees. Repeatable, applied in order after --pole
The electric field's defaults are typical values, to be replaced by the
line's own: slots 1-6 at 115 kV with 28.1 mm conductors, 7-9 at 12.47 kV with
18.3 mm, the neutral (10) grounded with 10.1 mm, one subconductor each; the
underground cable (11) is shielded and gives no field above ground.
Slots:
@SLOTS@
Any cross-section (instead of the pole, or beside it):
  --section FILE          read conductors from a section file ("-": standard
                            input); repeatable, each adding its conductors.
                            With --section the pole takes part only when
                            --pole or --set is given, as one more source
  --write-section FILE    write every conductor in use (the pole's too, its
                            neutral with the current it carries) as a section
                            file; with no points, only that (- writes it to
                            standard output)
Scenarios (several sets of conductors on the same points, side by side):
  --scenario NAME         start a scenario: the --section, --pole and --set
                            after it, up to the next --scenario, are its
                            sources; those before the first are every
                            scenario's, before its own. Each scenario's rows
                            are those of its run alone. The table and the
                            summary are a block per scenario (--plot: their
                            summaries, then one chart of every resultant),
                            then a table of each field at the --row edges and
                            its highest value, with the change against the
                            first scenario in percent; --csv has a first
                            column scenario; a profile's picture has a
                            curve per scenario (of --field); a grid's maps
                            share one colour scale, each in FILE with -NAME
                            before its extension (blanks and ASCII
                            punctuation but . - _ as _), as are
                            --write-section's files; --check: a limit
                            exceeded in any scenario
A section file is CSV with a header row and one conductor a row (UTF-8, a
byte-order mark, CRLF, quoted cells, "#" comment lines and blank lines are
taken). Columns, in any order: name, circuit, x, y (the height; negative
underground), amps (RMS, the whole bundle), phase (degrees), kv (the
circuit's line-to-line RMS kV; 0 grounded), diameter (each subconductor's),
bundle (subconductors, default 1), bundle_diameter (the circle through their
centres), shielded (yes for a cable with no electric field). x and y are
required; a blank cell takes the default. Lengths in m unless the column
says (x_ft, diameter_mm: m, cm, mm, ft, in) or the cell does (12.5ft,
28.1mm). Every conductor above the ground needs a diameter. At most 5000
conductors; a section is solved in double precision. Two more columns serve
the earth-return impedances: resistance_ohm_km or resistance_ohm_mi (each
subconductor's AC resistance at the line's frequency) and gmr (each
subconductor's geometric mean radius, a length). A grounded conductor (kv 0)
with a resistance and a blank amps is a continuously grounded wire (a shield
wire, a multigrounded neutral): its current is the one the other currents
induce in it, solved for all such wires together and used in the magnetic
field (the electric field keeps it at 0 V).
Grounded wires and conductor surfaces:
  --earth-resistivity RHO the earth's resistivity in ohm-m (default 100), at
                            --frequency, for Carson's earth-return
                            impedances. They are taken to the first terms of
                            his series (the modified Carson equations: earth
                            resistance w mu0/8, return depth De =
                            658.9 sqrt(RHO/f) m), which hold for conductors
                            at heights and distances well below De/10 (850 m
                            at 100 ohm-m, 60 Hz)
  --conductors            instead of points, one row per conductor: its name,
                            amps and phase as used (induced ones as solved),
                            and its surface gradients, maximum and average,
                            in kV/cm RMS from its charge (a bundle's by the
                            Markt-Mengele method), then the highest, RMS and
                            peak; with --csv as CSV
Phasing (instead of the points' rows):
  --optimise-phasing[=b|e|both], --optimize-phasing[=b|e|both]
                          try every assignment of each circuit's phases
                            (angle, current and voltage) to its conductors,
                            over all circuits together, and show the present
                            arrangement and the ten that keep lowest the
                            highest magnetic field (b, the default), electric
                            field (e) or larger ratio to its limit (both) at
                            the --row edges, or over the points without
                            --row. A circuit is the conductors sharing a
                            circuit label; the pole's are slots 1-3, 4-6 and
                            7-9. Arrangements equal up to a turn (or, without
                            induced currents, a reflection) of the phase
                            angles common to all circuits, which leaves the
                            phase of every energised conductor of no circuit
                            in place, count once. At most 10077696
                            arrangements (nine three-phase circuits).
                            --write-section writes the best; with --check the
                            status is 3 when even the best exceeds the limit.
                            Not with --plot, --map, the pictures,
                            --conductors or more than one --scenario
Points (lengths in meters, or with the unit m, cm, mm, ft (or f) or in):
  --from X1 --to X2 --step DX   a lateral profile from X1 to X2 (any number
                          of points up to 2^53)
  --height Y              the height of the profile and of --row (default 1 m)
  --at X,Y                one point; repeatable
  --row X1,X2             the right-of-way edges: the summary gives the field
                          at each (at --height)
  --radius R              a point within R of a pole conductor carrying
                          current is inside it (default 0.01 m), and of a
                          section conductor without a diameter; one with a
                          diameter, and any conductor for the electric field,
                          by its own radius
Limits (given once, or twice: a level and a value, or one value per field):
  --limit public          ICNIRP 2010 general public, 200 uT and 250/f kV/m
                          (default)
  --limit occupational    ICNIRP 2010 occupational, 1000 uT and 500/f kV/m
  --limit VALUE           the magnetic limit with the unit mG, uT or µT
                          (250mG), or the electric one in kV/m or V/m (5kV/m);
                          the other field keeps the level's
  --frequency 50|60       the frequency f of the electric levels (default 60:
                          4.17 and 8.33 kV/m; 50: 5 and 10 kV/m)
  --limit-on resultant|max  the field checked against the limit, for both
                          fields (default resultant)
  --check                 end with status 3 when either field exceeds its
                          limit at any point; the summary names every stretch
                          where it does
Output (an aligned table and a summary by default):
  --units m|ft            the unit of every length shown (default: ft when
                          every length typed is in feet, else m)
  --csv                   comma-separated values with a status column (the
                          electric columns are empty below the ground)
  --plot                  a chart of the resultant and maximum field along X
Cross-section map and pictures:
  --grid X1:X2:DX,Y1:Y2:DY  every point of a grid, X1 to X2 by DX across and
                          Y1 to Y2 by DY up (at most 25000000 points for
                          --map and --svg; any number for the table and --csv)
  --map                   the grid as a heat map in the terminal, with a legend
  --svg FILE              an SVG picture: the contour map of a grid, or the
                            chart of a profile (only the summary goes to
                            standard output unless --csv, --plot or --map;
                            "-": the picture alone to standard output)
  --png FILE, --pdf FILE  the same picture as a PNG image or a PDF page; any
                            of the three may be given together (one of them
                            "-")
  --size WxH              the picture's size in pixels, 320x240 at least
                            (default 900x480 for a chart; 900 wide for a map,
                            as high as it needs)
  --dpi N                 pixels per inch, 24 to 600 (default 96): a
                            PNG at --dpi 192 is twice as sharp with the same
                            layout; the PDF page is the size at this density
  --levels L1,L2,...      the contour levels, in mG or each with mG, uT or µT
                            (for the electric field in kV/m or each with kV/m
                            or V/m; default: a 1-2-5 series spanning the field;
                            at most 100 levels)
  --field FIELD           the field the map and the pictures show: resultant
                          (default), max, or the electric field's e-resultant
                          or e-max (in kV/m, with its limit); a profile's
                          chart shows the resultant and maximum of that field
  --log                   the profile chart on a logarithmic scale
  --b-unit mG|uT          the unit of the magnetic field in the map, the
                          pictures and the summary (default mG)
  --clearance D           a grid's summary gives its highest values over the
                          points at least D from every conductor's surface
                          (default 1 m), and apart those at --height's 1 m
  --help, --version

Options may be abbreviated while unambiguous; "--" ends them.
Exit status: 0 done, 1 an output error, 2 a refused option, value, pole file
or table, 3 with --check: a limit is exceeded (with --optimise-phasing: by
even the best arrangement).
)";

std::string helpText() {
  std::string slots;
  for (int slot = 1; slot <= quorvel::kSlotCount; ++slot) {
    char line[96];
    std::snprintf(line, sizeof line, "  %2d  %s\n", slot, std::string(quorvel::conductorName(slot)).c_str());
    slots += line;
  }
  std::string help = kHelp;
  const std::string mark = "@SLOTS@\n";
  help.replace(help.find(mark), mark.size(), slots);
  return help;
}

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

quorvel::profile::OpenedFile openFile(const std::string& name) {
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
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// Without UTF-8 the micro sign becomes "u".
std::string forLocale(std::string text, bool utf8) {
  if (utf8) {
    return text;
  }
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
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
      fail();
    }
  }

 private:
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

int runProfile(const std::vector<std::string>& args) {
  using namespace quorvel::profile;
  const CommandLine commandLine = parseCommandLine(args);
  const bool utf8 = localeIsUtf8();
  ProgressBar bar;
  StandardOutput out(utf8, bar);
  if (commandLine.help) {
    out.write(helpText());
    out.finish();
    return 0;
  }
  if (commandLine.version) {
    out.write(std::string("quorvel-profile ") + quorvel::kVersion + "\n" + quorvel::kLicenceLines);
    out.finish();
    return 0;
  }
  std::vector<Scenario> scenarios = prepareScenarios(commandLine, openFile);
  const TextSink sectionOutput = [&out](std::string_view text) { out.writeRaw(text); };
  for (const Scenario& scenario : scenarios) {
    for (const std::string& warning : scenario.run.warnings) {
      std::fprintf(stderr, "quorvel-profile: warning: %s\n", warning.c_str());
    }
    if (!scenario.run.phasing) {
      writeSectionFile(scenario.run, sectionOutput);
    }
  }
  ProfileRun& run = scenarios.front().run;
  if (run.phasing) {
    const PhasingReport report =
        optimisePhasing(run, [&bar](std::size_t done, std::size_t total) { bar.update(done, total); });
    writeSectionFile(run, report.best.front().conductors, sectionOutput);
    out.write(phasingText(run, report, run.form == OutputForm::Csv));
    out.finish();
    return run.check && report.limitExceeded ? kLimitExceeded : 0;
  }
  if (run.conductorReport) {
    out.write(scenarioConductorReports(scenarios, run.form == OutputForm::Csv));
    out.finish();
    return 0;
  }
  if (run.points.size() == 0) {
    out.finish();  // a section written to standard output
    return 0;
  }
  const TextSink text = [&out](std::string_view piece) { out.write(piece); };
  const TextSink bytes = [&out](std::string_view piece) { out.writeRaw(piece); };
  const ProgressHook progress = [&bar](std::size_t done, std::size_t total) { bar.update(done, total); };
  for (Scenario& scenario : scenarios) {
    scenario.run.pictures.look = mapLook();
  }
  RunOutcome outcome;
  if (scenarios.size() > 1) {
    outcome = computeScenarios(scenarios, text, utf8, bytes, progress);
  } else {
    const std::unique_ptr<RowWriter> writer = writerFor(run, text, utf8, bytes);
    outcome = computeProfile(run, *writer, progress);
  }
  out.finish();
  return run.check && outcome.limitExceeded ? kLimitExceeded : 0;
}

}  // namespace

int main(int argc, char** argv) {
  gStandardInputOpen = quorvel::isOpenDescriptor(STDIN_FILENO);
  try {
    return runProfile(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const quorvel::profile::ProfileError& refused) {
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
