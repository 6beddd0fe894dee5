#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "profile/options.h"

namespace quorvel::profile::testing {

// Prepares a run from command-line words; pole files come from `files`.
inline ProfileRun runOf(const std::vector<std::string>& args,
                        const std::vector<std::pair<std::string, std::string>>& files = {}) {
  return prepareRun(parseCommandLine(args), [&](const std::string& name) -> std::unique_ptr<std::istream> {
    for (const auto& [fileName, text] : files) {
      if (fileName == name) {
        return std::make_unique<std::istringstream>(text);
      }
    }
    return nullptr;
  });
}

inline std::vector<PointField> fieldsOf(const ProfileRun& run) {
  PointSolver solver(run.pole, run.limit.milligauss);
  std::vector<PointField> fields;
  for (const ObservationPoint& p : run.points) {
    fields.push_back(solver.solve(p));
  }
  return fields;
}

}  // namespace quorvel::profile::testing
