#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/line_model.h"
#include "profile/limits.h"
#include "profile/point_solver.h"

// The command line of quorvel-profile. Parsing checks the options and their
// forms; preparing reads the pole file, applies the sets, checks the phases
// and works out the points. Both throw ProfileError with a one-line message
// that names the option (or the file and line).

namespace quorvel::profile {

enum class OutputForm { Table, Csv, Plot };

struct CommandLine {
  bool help = false;
  bool version = false;
  std::optional<std::string> poleFile;
  std::vector<std::string> sets;  // SLOT.FIELD=VALUE, in the order given
  std::vector<std::string> at;    // X,Y
  std::optional<std::string> from, to, step, height;
  std::string limit = "public";
  OutputForm form = OutputForm::Table;
};

[[nodiscard]] CommandLine parseCommandLine(const std::vector<std::string>& args);

// What the program computes and how it shows it.
struct ProfileRun {
  ConductorTable pole;
  std::vector<ObservationPoint> points;
  ExposureLimit limit;
  OutputForm form = OutputForm::Table;
};

// Opens a pole file by name; nothing when it cannot be opened.
using FileOpener = std::function<std::unique_ptr<std::istream>(const std::string& name)>;

[[nodiscard]] ProfileRun prepareRun(const CommandLine& commandLine, const FileOpener& open);

// The x values of a lateral profile as reply texts: X1 + i x DX for i = 0,
// 1, ... up to X2, worked out in the unit the three are given in (feet when
// all three carry f, else meters) and written to 12 significant digits with
// that unit's suffix, so that each point is the one you get by typing it.
[[nodiscard]] std::vector<std::string> profileReplies(const std::string& from, const std::string& to,
                                                      const std::string& step);

inline constexpr std::size_t kMostPoints = 1000000;

}  // namespace quorvel::profile
