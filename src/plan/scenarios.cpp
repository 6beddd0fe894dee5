#include "plan/scenarios.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <utility>

#include "points/grid_points.h"
#include "values/escaped_text.h"
#include "values/profile_error.h"

namespace quorvel::profile {

namespace {

[[noreturn]] void refuse(const std::string& option, const std::string& value, const std::string& reason) {
  throw ProfileError(option + (value.empty() ? "" : " " + value) + ": " + reason);
}

bool hasSources(const ScenarioSources& sources) {
  return sources.poleFile || !sources.sections.empty() || !sources.sets.empty() || !sources.conductorSets.empty() ||
         !sources.towers.empty() || !sources.wires.empty();
}

// The command line of one scenario: the shared sources, then its own.
CommandLine scenarioLine(const CommandLine& line, const ScenarioSources& own) {
  CommandLine one = line;
  one.scenarios.clear();
  if (own.poleFile) {
    one.poleFile = own.poleFile;
  }
  if (!one.poleAmongSections && own.poleAmongSections) {
    one.poleAmongSections = line.sections.size() + *own.poleAmongSections;
  }
  one.sections.insert(one.sections.end(), own.sections.begin(), own.sections.end());
  one.sets.insert(one.sets.end(), own.sets.begin(), own.sets.end());
  one.conductorSets.insert(one.conductorSets.end(), own.conductorSets.begin(), own.conductorSets.end());
  one.towers.insert(one.towers.end(), own.towers.begin(), own.towers.end());
  one.wires.insert(one.wires.end(), own.wires.begin(), own.wires.end());
  return one;
}

// Opens standard input, and any file that is not a regular file (a pipe,
// a device), once, whichever scenarios read it, and hands every later
// opening the same bytes: such a file can be read only once, and every
// scenario sees it as it was. A regular file is opened afresh for each
// scenario and read row by row, so that its bytes are never held whole.
FileOpener openingOnce(const FileOpener& open) {
  struct Kept {
    std::string reason;  // why it could not be opened, when it could not
    bool opened = false;
    bool bad = false;  // a read error
    std::string bytes;
  };
  auto kept = std::make_shared<std::map<std::string, Kept>>();
  return [open, kept](const std::string& name) -> OpenedFile {
    std::error_code unknown;
    if (name != "-" && std::filesystem::is_regular_file(name, unknown)) {
      return open(name);
    }
    auto found = kept->find(name);
    if (found == kept->end()) {
      Kept file;
      OpenedFile opened = open(name);
      file.opened = opened.stream != nullptr;
      file.reason = opened.reason;
      if (file.opened) {
        // Read through the stream, so that a read error leaves it bad.
        std::istream& in = *opened.stream;
        char block[65536];
        while (in.read(block, sizeof block) || in.gcount() > 0) {
          file.bytes.append(block, static_cast<std::size_t>(in.gcount()));
        }
        file.bad = in.bad();
      }
      found = kept->emplace(name, std::move(file)).first;
    }
    const Kept& file = found->second;
    if (!file.opened) {
      return {nullptr, file.reason};
    }
    auto stream = std::make_unique<std::istringstream>(file.bytes);
    if (file.bad) {
      stream->setstate(std::ios::badbit);
    }
    return {std::move(stream), ""};
  };
}

std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
  return text;
}

void checkNames(const CommandLine& line) {
  for (std::size_t k = 0; k < line.scenarios.size(); ++k) {
    const ScenarioSources& scenario = line.scenarios[k];
    if (scenario.name.find_first_not_of(" \t") == std::string::npos) {
      refuse("--scenario", scenario.name.empty() ? "" : quotedText(scenario.name), "the name is empty");
    }
    if (escapedText(scenario.name) != scenario.name) {
      refuse("--scenario", quotedText(scenario.name),
             "a name is printable UTF-8 text, without control characters or a backslash");
    }
    for (std::size_t j = 0; j < k; ++j) {
      if (line.scenarios[j].name == scenario.name) {
        refuse("--scenario", scenario.name, "given twice: each scenario needs a name of its own");
      }
    }
    if (!hasSources(scenario) &&
        !hasSources(ScenarioSources{
            "", line.poleFile, line.sections, {}, line.sets, line.conductorSets, line.towers, line.wires})) {
      refuse("--scenario", scenario.name, "has no source: give --section, --pole or --set after it");
    }
    if (line.poleFile && scenario.poleFile) {
      refuse("--pole", *scenario.poleFile,
             "the pole given before the first --scenario is every scenario's; scenario " + scenario.name +
                 " cannot have one of its own");
    }
  }
}

// Two scenarios whose files would have one name, even where a file system
// tells no case apart.
void checkFileParts(const CommandLine& line) {
  for (std::size_t k = 0; k < line.scenarios.size(); ++k) {
    for (std::size_t j = 0; j < k; ++j) {
      if (lowered(scenarioFilePart(line.scenarios[j].name)) == lowered(scenarioFilePart(line.scenarios[k].name))) {
        refuse("--scenario", line.scenarios[k].name,
               "its files would be named as those of scenario " + line.scenarios[j].name + " (" +
                   scenarioFilePart(line.scenarios[k].name) + ")");
      }
    }
  }
}

// Options that belong to one run, refused with several scenarios.
void refuseOneRunOptions(const CommandLine& line) {
  if (!line.findClearance.empty() && line.scenarios.size() > 1) {
    refuse("--find-clearance", line.findClearance.front(),
           "raises the conductors of one run: not of several --scenario");
  }
  if (line.optimisePhasing && line.scenarios.size() > 1) {
    refuse("--optimise-phasing", "", "searches the phasing of one set of conductors: not of several --scenario");
  }
}

// Pictures that need several scenarios, or just one.
void refusePicturesForTheCount(const CommandLine& line) {
  if (line.pictures.edgesChart && line.scenarios.size() < 2) {
    refuse("--edges-chart", *line.pictures.edgesChart, "compares scenarios: give two or more --scenario");
  }
  if (line.pictures.bothFields && line.scenarios.size() > 1) {
    refuse("--field", "both", "draws the chart of one scenario: a chart of several shows one field");
  }
  if (line.pictures.showSection && line.scenarios.size() > 1) {
    refuse("--show-section", "", "sketches the section of one scenario: a chart of several has no one section");
  }
}

// One scenario is shown as a run of its own, its figure titled with its
// name.
Scenario onlyScenario(const CommandLine& line, const FileOpener& once) {
  const ScenarioSources& own = line.scenarios.front();
  ProfileRun run = prepareRun(scenarioLine(line, own), once);
  if (!run.pictures.title.empty() && !run.pictures.titleGiven) {
    run.pictures.title = own.name + ": " + run.pictures.title;
  }
  return {"", std::move(run)};
}

// Several scenarios write a file each: names apart, none to standard output.
void checkScenarioFiles(const CommandLine& line, bool grid) {
  const bool mapFiles = grid && (line.pictures.svg || line.pictures.png || line.pictures.pdf);
  if (mapFiles || line.writeSection) {
    checkFileParts(line);
  }
  for (const auto& [option, path] : {std::pair{"--svg", &line.pictures.svg}, std::pair{"--png", &line.pictures.png},
                                     std::pair{"--pdf", &line.pictures.pdf}}) {
    if (grid && *path == kStandardOutputName) {
      refuse(option, **path, "the maps of several scenarios are a picture each: give a file name");
    }
  }
  if (line.writeSection == kStandardOutputName) {
    refuse("--write-section", "-", "the conductors of several scenarios are a section file each: give a file name");
  }
}

// One of several scenarios: its files named after it, its warnings and
// its map's title too.
Scenario oneOfSeveral(const CommandLine& line, const ScenarioSources& own, bool grid, const FileOpener& once) {
  CommandLine one = scenarioLine(line, own);
  for (std::optional<std::string>* path : {&one.pictures.svg, &one.pictures.png, &one.pictures.pdf}) {
    if (grid && *path) {
      **path = scenarioFileName(**path, own.name);
    }
  }
  if (one.writeSection) {
    one.writeSection = scenarioFileName(*one.writeSection, own.name);
  }
  ProfileRun run = prepareRun(one, once);
  for (std::string& warning : run.warnings) {
    warning.insert(0, "scenario " + own.name + ": ");
  }
  if (grid && !run.pictures.title.empty()) {
    run.pictures.title = own.name + ": " + run.pictures.title;
  }
  return {own.name, std::move(run)};
}

// The maps of all scenarios together hold at most kMostGridPoints.
void refuseTooManyGridPoints(const CommandLine& line, const std::vector<Scenario>& scenarios, bool grid) {
  const ProfileRun& first = scenarios.front().run;
  const bool gridPictures = grid && (first.form == OutputForm::Map || !first.pictures.files.empty());
  if (gridPictures && first.points.size() > kMostGridPoints / scenarios.size()) {
    refuse("--grid", line.pictures.grid->text,
           "the maps of " + std::to_string(scenarios.size()) + " scenarios hold at most " +
               std::to_string(kMostGridPoints) + " points together (--csv and the table take any number)");
  }
}

}  // namespace

std::string scenarioFilePart(const std::string& name) {
  std::string part;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    const bool kept = std::isalnum(byte) != 0 || c == '.' || c == '-' || c == '_' || byte >= 0x80;
    if (kept) {
      part += c;
    } else if (part.empty() || part.back() != '_') {
      part += '_';
    }
  }
  return part;
}

std::string scenarioFileName(const std::string& path, const std::string& name) {
  const std::size_t slash = path.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = path.rfind('.');
  // A dot that starts the name (".map") or lies in a folder is no extension.
  if (dot == std::string::npos || dot <= start) {
    dot = path.size();
  }
  return path.substr(0, dot) + "-" + scenarioFilePart(name) + path.substr(dot);
}

std::vector<Scenario> prepareScenarios(const CommandLine& line, const FileOpener& open) {
  std::vector<Scenario> scenarios;
  if (line.scenarios.empty()) {
    if (line.pictures.edgesChart) {
      refuse("--edges-chart", *line.pictures.edgesChart, "compares scenarios: give two or more --scenario");
    }
    scenarios.push_back({"", prepareRun(line, open)});
    return scenarios;
  }
  refuseOneRunOptions(line);
  checkNames(line);
  const FileOpener once = openingOnce(open);
  refusePicturesForTheCount(line);
  if (line.scenarios.size() == 1) {
    scenarios.push_back(onlyScenario(line, once));
    return scenarios;
  }
  // The map of a grid is drawn for each scenario, in a file of its own.
  const bool grid = line.pictures.grid.has_value();
  checkScenarioFiles(line, grid);
  for (const ScenarioSources& own : line.scenarios) {
    scenarios.push_back(oneOfSeveral(line, own, grid, once));
  }
  refuseTooManyGridPoints(line, scenarios, grid);
  return scenarios;
}

}  // namespace quorvel::profile
