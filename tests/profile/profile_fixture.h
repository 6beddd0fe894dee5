#pragma once

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "plan/options.h"
#include "run/profile_run.h"
#include "solve/point_quantities.h"
#include "values/profile_error.h"
#include "write/output.h"

namespace quorvel::profile::testing {

// A pole file that changes nothing: with it, --pole puts the default pole
// among the sections (where a slot's --set needs a --pole).
inline constexpr const char* kDefaultPoleFile = "default.pole";

// Prepares a run from command-line words; pole files come from `files`,
// and kDefaultPoleFile is always there.
inline ProfileRun runOf(const std::vector<std::string>& args,
                        const std::vector<std::pair<std::string, std::string>>& files = {}) {
  return prepareRun(parseCommandLine(args), [&](const std::string& name) -> OpenedFile {
    for (const auto& [fileName, text] : files) {
      if (fileName == name) {
        return {std::make_unique<std::istringstream>(text), ""};
      }
    }
    if (name == kDefaultPoleFile) {
      return {std::make_unique<std::istringstream>("# the default pole\n"), ""};
    }
    return {nullptr, "No such file or directory"};
  });
}

inline std::vector<PointRow> rowsOf(const ProfileRun& run) {
  const RunSolver solver = runSolver(run);
  std::vector<PointRow> rows;
  for (std::size_t i = 0; i < run.points.size(); ++i) {
    const AskedPoint asked = run.points.at(i);
    rows.push_back({asked, solver.solve(asked)});
  }
  return rows;
}

inline std::vector<PointField> fieldsOf(const ProfileRun& run) {
  std::vector<PointField> fields;
  for (const PointRow& row : rowsOf(run)) {
    fields.push_back(row.field);
  }
  return fields;
}

// The whole output of a run, as the program writes it.
inline std::string outputOf(const ProfileRun& run, bool unicode = true) {
  std::string text;
  const std::unique_ptr<RowWriter> writer = writerFor(
      run, [&text](std::string_view piece) { text += piece; }, unicode);
  computeProfile(run, *writer, nullptr);
  return text;
}

// The header of a run's CSV in the unit ("m", "ft"): the coordinates, the
// magnetic quantities of the quantity table, the conductor, the electric
// ones and the status.
inline std::string csvHeaderOf(const std::string& unit) {
  std::string header = "x_" + unit + ",y_" + unit;
  for (const bool electric : {false, true}) {
    for (const QuantityRow& entry : quantitiesShown(false)) {
      if (entry.electric == electric) {
        header += "," + std::string(entry.csvName);
      }
    }
    header += electric ? ",status" : ",conductor";
  }
  return header;
}

// A command line that is refused, and the message it is refused with.
struct ErrorCase {
  std::string name;
  std::vector<std::string> args;
  std::string message;
};

inline void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

// The refusal of a run prepared from these words, or "(accepted)".
inline std::string errorOf(const std::vector<std::string>& args,
                           const std::vector<std::pair<std::string, std::string>>& files = {}) {
  try {
    (void)runOf(args, files);
  } catch (const ProfileError& refused) {
    return refused.what();
  }
  return "(accepted)";
}

// The lines of a text, without their line feeds.
inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

}  // namespace quorvel::profile::testing
