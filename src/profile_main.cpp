// quorvel-profile: the field of the pole along a lateral profile or at
// chosen points, with the maximum field and a check against an exposure
// limit. Reads the command line (and a pole file), writes one text to
// standard output.
#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "profile/options.h"
#include "profile/output.h"
#include "profile/point_solver.h"
#include "profile/profile_error.h"
#include "version.h"

namespace {

constexpr int kRefused = 2;
constexpr int kFailure = 1;

constexpr const char* kHelp = R"(Usage: quorvel-profile [OPTION]...
The magnetic field of the conductors on one pole, along a lateral profile or
at chosen points: the resultant (the mean field of the interactive report),
the maximum and minimum field (the RMS axes of the field ellipse) and the
ratio of the maximum field to an exposure limit.

The pole (the interactive program's default table, then changed):
  --pole FILE             read conductors from FILE, one per line:
                            SLOT PHASE AMPS ARM HEIGHT   ("-" keeps a value,
                            "#" starts a comment; slots 10 and 11 take "-"
                            for PHASE and AMPS)
  --set SLOT.FIELD=VALUE  change one field of slot 1 to 11; FIELD is phase,
                          amps, arm or height (slots 10 and 11: arm, height).
                          Repeatable, applied in order after --pole
Points (lengths in meters, or with the suffix f for feet or m for meters):
  --from X1 --to X2 --step DX --height Y   a lateral profile at height Y
  --at X,Y                one point; repeatable
Limit of the maximum field:
  --limit public          ICNIRP 2010 general public, 200 uT (default)
  --limit occupational    ICNIRP 2010 occupational, 1000 uT
  --limit VALUE           a value with the unit mG, uT or µT (250mG)
Output (an aligned table and a summary by default):
  --csv                   comma-separated values, full precision
  --plot                  a chart of the resultant and maximum field along X
  --help, --version

Exit status: 0 done, 2 a refused option, value, pole file or table.
)";

std::unique_ptr<std::istream> openFile(const std::string& name) {
  auto in = std::make_unique<std::ifstream>(name);
  if (!*in) {
    return nullptr;
  }
  return in;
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

int runProfile(const std::vector<std::string>& args) {
  using namespace quorvel::profile;
  const CommandLine commandLine = parseCommandLine(args);
  if (commandLine.help) {
    std::fputs(forLocale(kHelp, localeIsUtf8()).c_str(), stdout);
    return 0;
  }
  if (commandLine.version) {
    std::printf("quorvel-profile %s\n%s", quorvel::kVersion, quorvel::kLicenceLines);
    return 0;
  }
  const ProfileRun run = prepareRun(commandLine, openFile);
  const bool utf8 = localeIsUtf8();

  PointSolver solver(run.pole, run.limit.milligauss);
  std::vector<PointField> fields;
  fields.reserve(run.points.size());
  for (const quorvel::ObservationPoint& point : run.points) {
    fields.push_back(solver.solve(point));
  }

  std::string text;
  switch (run.form) {
    case OutputForm::Csv:
      text = csvText(fields);
      break;
    case OutputForm::Plot:
      text = plotText(fields, run.limit, PlotSize{}, utf8) + summaryText(fields, run.limit);
      break;
    case OutputForm::Table:
      text = tableText(fields) + summaryText(fields, run.limit);
      break;
  }
  for (const PointField& f : fields) {
    if (f.skipped) {
      std::fprintf(stderr, "quorvel-profile: no field at x = %.9g m, y = %.9g m: %s\n", static_cast<double>(f.point.x),
                   static_cast<double>(f.point.y), f.skipped->c_str());
    }
  }
  text = forLocale(text, utf8);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : kFailure;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return runProfile(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const quorvel::profile::ProfileError& refused) {
    std::fprintf(stderr, "quorvel-profile: %s\n", refused.what());
    return kRefused;
  } catch (const std::exception& fault) {
    std::fprintf(stderr, "quorvel-profile: %s\n", fault.what());
    return kFailure;
  }
}
