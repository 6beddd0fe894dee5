#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>
#include <variant>

#include "plan/options.h"
#include "plan/phasing_plan.h"
#include "plan/picture_settings.h"
#include "plan/space_run_checks.h"
#include "pole/electric_fields.h"
#include "pole/ground_check.h"
#include "pole/pole.h"
#include "pole/pole_error.h"
#include "solve/corona_line.h"
#include "solve/footprint_source.h"
#include "solve/grounded_wires.h"
#include "solve/line_constant_conductors.h"
#include "solve/run_conductors.h"
#include "solve/space_conductors.h"
#include "values/length_reply.h"
#include "values/number_text.h"
#include "values/plain_value.h"
#include "values/profile_error.h"

// The run a command line asks for: its sources read, its points worked out,
// its limits and pictures set, and what cannot go together refused.

namespace quorvel::profile {

namespace {

[[noreturn]] void refuse(const std::string& option, const std::string& value, const std::string& reason) {
  throw ProfileError(option + (value.empty() ? "" : " " + value) + ": " + reason);
}

// --- The sources.

// Standard input holds one file: a second reader would find it read.
void checkStandardInputOnce(const CommandLine& line) {
  const auto fromStandardInput =
      std::count(line.sections.begin(), line.sections.end(), "-") + (line.poleFile == std::string("-") ? 1 : 0);
  const auto spaceFromStandardInput =
      std::count(line.towers.begin(), line.towers.end(), "-") + std::count(line.wires.begin(), line.wires.end(), "-");
  if (line.loads == std::string("-") && spaceFromStandardInput > 0) {
    refuse("--loads", "-", "standard input holds one file: give - once among --towers, --wires and --loads");
  }
  if (line.loads == std::string("-") && fromStandardInput > 0) {
    refuse("--loads", "-", "standard input holds one file: give - once among --pole, --section and --loads");
  }
  if (fromStandardInput > 1) {
    refuse(line.poleFile == std::string("-") ? "--pole" : "--section", "-",
           "standard input holds one file: give - once among --pole and --section");
  }
  if (spaceFromStandardInput > 1) {
    refuse(std::count(line.towers.begin(), line.towers.end(), "-") != 0 ? "--towers" : "--wires", "-",
           "standard input holds one file: give - once among --towers and --wires");
  }
}

// A slot's --set changes the pole, which takes part with --section only
// when --pole gives it: a section's conductor is changed by its name.
void checkSetsHaveTheirConductors(const CommandLine& line) {
  if (!line.sections.empty() && !line.poleFile && !line.sets.empty()) {
    refuse("--set", line.sets.front().text,
           "changes slot " + std::to_string(line.sets.front().slot) +
               " of the pole, which takes part with --section only when --pole is given: to change a section's "
               "conductors, name the conductor or its circuit and a column of the section file, as --set "
               "NAME.COLUMN=VALUE (for example A1.amps=1600)");
  }
  if (line.sections.empty() && line.towers.empty() && line.wires.empty() && !line.conductorSets.empty()) {
    refuse("--set", line.conductorSets.front().text,
           "changes the conductors of a section file by name, and no --section is given: a slot of the pole is "
           "changed as --set SLOT.FIELD=VALUE");
  }
}

// Multiplies the current of every slot that carries a given one: the
// neutral's and the underground cable's are worked out from them.
void scalePoleCurrents(ConductorTable& table, double factor) {
  for (int slot = 1; slot < kNeutralSlot; ++slot) {
    table[slot].amps = toSingle(ext(table[slot].amps) * static_cast<Extended>(factor));
  }
}

// Writes one field of one slot; returns the field it wrote, or nothing for
// an electric field.
std::optional<SlotField> applySet(ConductorTable& table, ElectricTable& electric, const SlotSetting& set) {
  try {
    if (const auto* field = std::get_if<ElectricSlotField>(&set.field)) {
      setElectricSlotField(electric, set.slot, *field, set.value);
      return std::nullopt;
    }
    setSlotField(table, set.slot, std::get<SlotField>(set.field), set.value);
  } catch (const PoleError& refused) {
    refuse("--set", set.text, refused.what());
  }
  return std::get<SlotField>(set.field);
}

// Reads the pole file into the table and the electric table; returns the
// line of each slot it gave.
PoleFileLines readPole(ConductorTable& table, ElectricTable& electric, const std::string& name,
                       const FileOpener& open) {
  const OpenedFile file = open(name);
  if (!file.stream) {
    refuse("--pole", name, "cannot be opened: " + file.reason);
  }
  PoleFileLines lines;
  try {
    lines = readPoleFile(*file.stream, name == "-" ? kStandardInputName : name, table, electric);
  } catch (const PoleError& refused) {
    throw ProfileError(refused.what());
  }
  if (file.stream->bad()) {
    refuse("--pole", name, "cannot be read");
  }
  return lines;
}

// The pole: the default table, then the pole file and the sets; its phases
// checked and its electric field prepared.
void preparePole(const CommandLine& line, const FileOpener& open, ProfileRun& run) {
  LineModel defaults;
  defaults.loadDefaults();
  run.pole = defaults.table;
  std::optional<PoleFileLines> fileLines;
  if (line.poleFile) {
    fileLines = readPole(run.pole, run.electric, *line.poleFile, open);
  }
  bool phaseSet = false;
  for (const SlotSetting& set : line.sets) {
    phaseSet = applySet(run.pole, run.electric, set) == SlotField::Phase || phaseSet;
  }
  if (line.scaleAmps) {
    scalePoleCurrents(run.pole, line.scaleAmps->value);
  }
  // The phases all come from the file: the refusal names the file and the
  // line of the conductor at fault. A phase set on the command line may be
  // the one at fault, so the reason then stands alone.
  const std::optional<std::string> refusal =
      fileLines && !phaseSet ? phaseRefusal(run.pole, *fileLines) : phaseRefusal(run.pole);
  if (refusal) {
    throw ProfileError("refused table: " + *refusal);
  }
  // A geometry from the file alone is refused at the file's line, as the
  // interactive program refuses that file.
  if (fileLines && line.sets.empty()) {
    if (const std::optional<std::string> geometry = geometryRefusal(run.pole, run.electric, *fileLines)) {
      throw ProfileError(*geometry);
    }
  }
  run.electricPole = prepareElectricPole(run.pole, run.electric);
}

// The line of each conductor a tower file gives: the tower files are read
// first, so their conductors are those whose rows are in a tower file.
std::vector<std::optional<std::string>> towerLinesOf(const CommandLine& line, const SpaceRunConductors& space) {
  std::vector<std::optional<std::string>> lines(space.paths.size());
  for (std::size_t i = 0; i < space.paths.size() && i < space.origins.size(); ++i) {
    const bool fromTowers = std::any_of(line.towers.begin(), line.towers.end(), [&](const std::string& name) {
      return (name == "-" ? std::string(kStandardInputName) : name) == space.origins[i].file;
    });
    if (!fromTowers) {
      break;
    }
    lines[i] = space.paths[i].wire.circuit;
  }
  return lines;
}

// The conductors in use: the pole's, or the section files' (the pole among
// them when asked for), with the grounded wires' induced currents, and the
// section prepared from them.
void prepareConductors(const CommandLine& line, const FileOpener& open, ProfileRun& run) {
  if (hasSpaceSources(line)) {
    SpaceRunConductors space = spaceRunConductors(line.towers, line.wires, line.linesContinue, open);
    run.warnings.insert(run.warnings.end(), space.run.warnings.begin(), space.run.warnings.end());
    applyConductorSettings(space.run, line.conductorSets);
    if (line.scaleAmps) {
      scaleSectionCurrents(space.run, line.scaleAmps->value);
    }
    run.space = preparedSpace(space, static_cast<double>(run.settings.radiusM));
    run.towerLines = towerLinesOf(line, space);
    run.towers = std::move(space.towers);
    run.spaceElectric = preparedSpaceElectric(space, std::max(1U, std::thread::hardware_concurrency()));
    run.spaceConductors = std::move(space.paths);
    run.conductors = std::move(space.run);
    // Without a voltage anywhere the lines' field is magnetic only.
    run.settings.magneticOnly = run.spaceElectric == nullptr;
    if (run.settings.magneticOnly && line.pictures.field && line.pictures.field->value->electric) {
      refuse("--field", line.pictures.field->text,
             "no conductor of the lines in three dimensions has a voltage: their field is magnetic alone "
             "(resultant or max)");
    }
    return;
  }
  run.conductors = line.sections.empty()
                       ? poleRunConductors(run.pole, run.electric)
                       : sectionRunConductors(line.sections, line.poleAmongSections, run.pole, run.electric, open);
  run.warnings.insert(run.warnings.end(), run.conductors.warnings.begin(), run.conductors.warnings.end());
  applyConductorSettings(run.conductors, line.conductorSets);
  if (line.scaleAmps) {
    scaleSectionCurrents(run.conductors, line.scaleAmps->value);
  }
  run.earth = earthReturn(line.earthResistivityOhmM, run.frequencyHz);
  induceCurrents(run.conductors, run.earth);
  if (!line.sections.empty()) {
    run.section = preparedSection(run.conductors, static_cast<double>(run.settings.radiusM));
  }
  // With no voltage anywhere the electric field is 0 everywhere: the run,
  // the pole's as a section's, is of the magnetic field alone.
  run.settings.magneticOnly = std::none_of(run.conductors.set.begin(), run.conductors.set.end(),
                                           [](const Conductor& c) { return c.kvLineToLine != 0; });
}

// --corona: the energised conductors' bundles and gradients worked out once
// from the prepared section (the pole's conductors prepared as one), with
// a warning for each range the formulas were not fitted on.
void prepareCorona(const CommandLine& line, ProfileRun& run) {
  if (!line.corona) {
    for (const auto& [given, option] : {std::pair{line.altitude.has_value(), "--altitude"},
                                        std::pair{line.riFrequency.has_value(), "--ri-frequency"}}) {
      if (given) {
        refuse(option, "", "applies to --corona only");
      }
    }
    return;
  }
  if (line.optimisePhasing || !line.findClearance.empty()) {
    refuse("--corona", "", "cannot be combined with --optimise-phasing or --find-clearance");
  }
  CoronaSettings settings;
  if (line.altitude) {
    settings.altitudeM = line.altitude->asked.in(Unit::Meters);
  }
  if (line.riFrequency) {
    settings.riFrequencyMHz = line.riFrequency->value;
  }
  const std::optional<PreparedSection> own =
      run.section ? std::nullopt
                  : std::optional(preparedSection(run.conductors, static_cast<double>(run.settings.radiusM)));
  CoronaLine corona = coronaLine(run.conductors.set, run.section ? *run.section : *own, settings);
  if (corona.phases.empty()) {
    refuse("--corona", "", "no conductor has a voltage: there is no corona to work out");
  }
  for (std::string& warning : coronaRangeWarnings(corona, run.conductors.set)) {
    run.warnings.push_back(std::move(warning));
  }
  run.settings.corona = std::make_shared<const CoronaLine>(std::move(corona));
}

// --- Loads over time.

// What --limit-on and --above say with and without --loads: a lone max
// could be the ellipse's maximum or the highest over time, so with --loads
// it is refused.
void checkLoadOptions(const CommandLine& line) {
  if (!line.loads) {
    if (line.limitStatistic) {
      refuse("--limit-on", "", "a statistic over time (mean, median, p95, p99, time-max) needs --loads FILE");
    }
    if (!line.above.empty()) {
      refuse("--above", line.above.front().text, "needs --loads FILE");
    }
    if (line.timeChart) {
      refuse("--time-chart", *line.timeChart, "needs --loads FILE");
    }
    if (line.pictures.field && line.pictures.field->value->overTime) {
      refuse("--field", line.pictures.field->text, "a statistic over time needs --loads FILE");
    }
    return;
  }
  if (line.timeChart) {
    if (line.pictures.grid) {
      refuse("--time-chart", *line.timeChart,
             "draws --at points or a profile; a grid's statistic is mapped with --field mean, p95, ...");
    }
    if (!formatByExtension(*line.timeChart)) {
      refuse("--time-chart", *line.timeChart, "expected a file name ending in .png, .pdf or .svg");
    }
  }
  if (line.limitOn == LimitOn::Max && !line.limitStatistic) {
    refuse(
        "--limit-on", "max",
        "with --loads say both what is checked and its statistic over time: --limit-on max (the ellipse's "
        "maximum) or --limit-on resultant, with --limit-on mean, median, p95, p99 or time-max (the highest over time)");
  }
  if (line.scaleAmps) {
    refuse("--scale-amps", line.scaleAmps->text, "cannot be combined with --loads, whose file gives the currents");
  }
  // Their searches and comparisons judge the field at the sections' currents.
  if (!line.scenarios.empty() || !line.findClearance.empty() || line.optimisePhasing) {
    refuse("--loads", *line.loads,
           "cannot be combined with --scenario, --find-clearance or --optimise-phasing, which judge the field at "
           "the sections' currents");
  }
  // The pole alone is solved exactly in single precision, which a sum of
  // phasors over the steps would not give to the last digit.
  if (line.sections.empty() && !hasSpaceSources(line)) {
    refuse("--loads", *line.loads,
           "takes the conductors of --section files (with --pole among them), --towers or --wires; the pole alone "
           "is solved exactly and not by sums over time: write it as a section with --write-section FILE and give "
           "that with --section FILE");
  }
}

void prepareLoads(const CommandLine& line, const FileOpener& open, ProfileRun& run) {
  if (!line.loads) {
    return;
  }
  const OpenedFile file = open(*line.loads);
  if (!file.stream) {
    refuse("--loads", *line.loads, "cannot be opened: " + file.reason);
  }
  const std::string name = *line.loads == "-" ? std::string(kStandardInputName) : *line.loads;
  AboveLevels levels;
  for (const AboveLevel& level : line.above) {
    (level.electric ? levels.electric : levels.magnetic).push_back(level.value);
    (level.electric ? levels.electricTexts : levels.magneticTexts).push_back(shortest(level.value));
  }
  const auto radiusM = static_cast<double>(run.settings.radiusM);
  run.loads = std::make_shared<const LoadFields>(
      run.space ? readSpaceLoadFields(*file.stream, name, run.conductors, run.spaceConductors, radiusM,
                                      run.settings.limitOn, std::move(levels))
                : readLoadFields(*file.stream, name, run.conductors, run.earth, radiusM, run.settings.limitOn,
                                 std::move(levels)));
  if (file.stream->bad()) {
    refuse("--loads", *line.loads, "cannot be read");
  }
  run.settings.checkedStatistic = statisticSlot(line.limitStatistic.value_or(TimeStatistic::Max));
  if (line.timeChart) {
    run.timeChart = PictureTarget{*formatByExtension(*line.timeChart), "--time-chart", *line.timeChart};
  }
}

// The last part of a path: the file's own name, not the folders it was
// typed with.
std::string baseName(const std::string& path) {
  std::string name = path;
  while (name.size() > 1 && name.back() == '/') {
    name.pop_back();
  }
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos || name.size() == 1 ? name : name.substr(slash + 1);
}

// The sources as a picture's title names them: "pole.txt with 7.amps=300",
// "two-lines.csv", "a.csv and the default pole".
std::string sourcesNamed(const CommandLine& line) {
  std::string pole = line.poleFile
                         ? (*line.poleFile == "-" ? std::string(kStandardInputName) : baseName(*line.poleFile))
                         : std::string("default pole");
  for (std::size_t i = 0; i < line.sets.size(); ++i) {
    pole += (i == 0 ? " with " : ", ") + line.sets[i].text;
  }
  // Section files by their base names, then the pole when it takes part;
  // lines in three dimensions by their files'.
  std::string sections;
  for (const std::vector<std::string>* files : {&line.towers, &line.wires, &line.sections}) {
    for (const std::string& file : *files) {
      sections += (sections.empty() ? "" : ", ") + (file == "-" ? std::string(kStandardInputName) : baseName(file));
    }
  }
  if (!sections.empty()) {
    return line.poleAmongSections ? sections + " and the " + pole : sections;
  }
  return pole;
}

// --- The limits and the units.

void setLimits(const CommandLine& line, ProfileRun& run) {
  run.frequencyHz = line.frequencyHz.value_or(kDefaultFrequencyHz);
  run.limit = line.limit;
  run.edgeLimit = line.edgeLimit;
  if (run.edgeLimit.any() && !line.row) {
    refuse("--edge-limit", "", "applies at the right-of-way edges: give --row X1,X2");
  }
  run.settings.limitMg = run.limit.milligauss;
  run.settings.limitKvM = run.limit.electric.kvPerM;
  run.settings.limitOn = line.limitOn.value_or(LimitOn::Resultant);
  if (line.radius) {
    run.settings.radiusM = line.radius->meters;
  }
}

// Without --units, lengths are shown in feet when every one typed is.
void setUnits(const CommandLine& line, ProfileRun& run) {
  run.unit =
      line.units.value_or(line.lengthsTyped > 0 && line.lengthsInFeet == line.lengthsTyped ? Unit::Feet : Unit::Meters);
  run.microtesla = line.microtesla.value_or(false);
}

void warnOfConductorsBelowGround(ProfileRun& run) {
  for (const std::string& below : conductorsAtOrBelowGround(run.pole, run.unit)) {
    run.warnings.push_back(below + ": its magnetic field is counted, it takes no part in the electric field");
  }
}

// --- The points.

bool isLateral(const CommandLine& line) { return line.from || line.to || line.step; }

// --at, a lateral profile and --grid are three kinds of points; --height
// applies to some of them only.
void checkPointOptions(const CommandLine& line) {
  const bool lateral = isLateral(line);
  if (lateral && !line.at.empty()) {
    refuse("--at", line.at.front().text, "cannot be combined with --from, --to and --step");
  }
  if (line.pictures.grid && (lateral || !line.at.empty())) {
    refuse("--grid", line.pictures.grid->text, "cannot be combined with --at, --from, --to and --step");
  }
  if (line.height && !lateral && !line.row) {
    refuse("--height", line.height->text, "applies to a lateral profile (--from, --to, --step) and to --row only");
  }
}

void setClearance(const CommandLine& line, ProfileRun& run) {
  if (!line.clearance) {
    return;
  }
  run.clearance = line.clearance->asked;
  if (run.clearance.in(Unit::Meters) < 0) {
    refuse("--clearance", line.clearance->text, "must not be negative");
  }
}

PointSource lateralProfile(const CommandLine& line, const LengthArgument& height) {
  for (const auto& [name, value] :
       {std::pair{"--from", &line.from}, std::pair{"--to", &line.to}, std::pair{"--step", &line.step}}) {
    if (!*value) {
      refuse(name, "", "missing: a lateral profile needs --from, --to and --step");
    }
  }
  return PointSource::lateral(*line.from, *line.to, *line.step, AskedPoint{{}, height.asked, {0, height.coordinate}});
}

PointSource pointsAt(const std::vector<LengthPair>& at) {
  std::vector<AskedPoint> points;
  points.reserve(at.size());
  for (const LengthPair& pair : at) {
    const auto& [x, y] = pair.lengths;
    points.push_back(AskedPoint{x.asked, y.asked, {x.coordinate, y.coordinate}});
  }
  return PointSource(std::move(points));
}

RowEdges rowEdges(const LengthPair& row, const LengthArgument& height) {
  RowEdges edges;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const LengthArgument& x = row.lengths[i];
    edges[i] = AskedPoint{x.asked, height.asked, {x.coordinate, height.coordinate}};
  }
  return edges;
}

// The points of the grid, the profile or --at, and the right of way's
// edges; a profile and the edges are at 1 m unless --height says.
void preparePoints(const CommandLine& line, ProfileRun& run) {
  const LengthArgument height = line.height.value_or(lengthArgument("--height", "1"));
  if (hasSpaceSources(line)) {
    checkSpaceRun(line);
    run.height = height.asked;
    setClearance(line, run);
    run.points = spacePoints(line, height);
    return;
  }
  checkCrossSectionPoints(line);
  checkPointOptions(line);
  run.height = height.asked;
  setClearance(line, run);
  run.points = line.pictures.grid ? line.pictures.grid->points
               : isLateral(line)  ? lateralProfile(line, height)
                                  : pointsAt(line.at);
  if (line.row) {
    run.row = rowEdges(*line.row, height);
  }
}

// --- What the run shows.

// --conductors shows the conductors instead of points, charts or maps.
void checkConductorReport(const CommandLine& line, const ProfileRun& run) {
  const bool points = run.points.size() != 0 || run.row;
  if (points || run.form == OutputForm::Plot || run.form == OutputForm::Map || line.pictures.svg) {
    throw ProfileError(
        "--conductors: shows the conductors instead of points: it cannot be combined with --at, --from, --to, --step, "
        "--row, --grid, --plot, --map or --svg");
  }
}

// --line-constants shows the line's constants instead of points, charts,
// maps or the other reports.
void checkLineConstants(const CommandLine& line, const ProfileRun& run) {
  const bool points = run.points.size() != 0 || run.row;
  const PictureRequest& pictures = line.pictures;
  if (points || run.form == OutputForm::Plot || run.form == OutputForm::Map || pictures.svg || pictures.png ||
      pictures.pdf || line.conductorReport || line.optimisePhasing || !line.findClearance.empty()) {
    throw ProfileError(
        "--line-constants: shows the line's constants instead of points: it cannot be combined with --at, --from, "
        "--to, --step, --row, --grid, --plot, --map, --svg, --png, --pdf, --conductors, --optimise-phasing or "
        "--find-clearance");
  }
}

// The circuits without sequence quantities, for standard error beside the
// CSV, which carries the numbers alone.
void warnOfCircuitsLeftOut(ProfileRun& run) {
  for (const CircuitLeftOut& left : run.lineConstants->circuitsLeftOut) {
    run.warnings.push_back("--line-constants: " +
                           (left.circuit.empty() ? std::string("the energised conductors of no circuit")
                                                 : "circuit \"" + left.circuit + "\"") +
                           ": no sequence quantities: " + left.reason);
  }
}

void prepareLineConstants(const CommandLine& line, ProfileRun& run) {
  if (!line.lineConstants) {
    return;
  }
  checkLineConstants(line, run);
  run.lineConstants = runLineConstants(run.conductors, run.earth);
  if (run.form == OutputForm::Csv) {
    warnOfCircuitsLeftOut(run);
  }
}

// The run shows points, the conductors, a search of phasings or writes a
// section; standard output carries one of them.
void checkWhatIsShown(const ProfileRun& run) {
  if (run.points.size() == 0 && !run.writeSection && !run.conductorReport && !run.phasing && !run.raise &&
      !run.lineConstants) {
    throw ProfileError(run.space ? "no points: give --at X,Y,Z, --grid or --from X0,Y0 --to X1,Y1 --step D (see --help)"
                                 : "no points: give --at X,Y or --from, --to and --step (see --help)");
  }
  if (run.writeSection == kStandardOutputName &&
      (run.points.size() != 0 || run.conductorReport || run.phasing || run.raise || run.lineConstants)) {
    refuse("--write-section", "-",
           "standard output carries the section alone: give a file name, or no points, --conductors or "
           "--optimise-phasing");
  }
  if (run.form == OutputForm::Plot && !run.points.spansX()) {
    refuse("--plot", "", "the points must lie at two or more distances X");
  }
}

void prepareOutput(const CommandLine& line, ProfileRun& run) {
  run.conductorReport = line.conductorReport;
  if (run.conductorReport) {
    checkConductorReport(line, run);
  }
  prepareLineConstants(line, run);
  const PictureRequest& pictures = line.pictures;
  run.phasing = phasingPlan(line.optimisePhasing, pictures.svg || pictures.png || pictures.pdf, run);
  run.raise = raisePlan(line.findClearance, pictures.svg || pictures.png || pictures.pdf, run);
  checkWhatIsShown(run);
  preparePictures(pictures, sourcesNamed(line), run);
}

// Whether the run's points are a grid in plan at one height, over lines in
// three dimensions.
bool isPlanGrid(const ProfileRun& run) { return run.space && run.points.isGrid(); }

// --footprints: read once the points are known to be a plan grid's, which
// alone has a plan to judge them in.
void prepareFootprints(const CommandLine& line, const FileOpener& open, ProfileRun& run) {
  if (line.footprintsCsv && !line.footprints) {
    refuse("--footprints-csv", *line.footprintsCsv, "needs --footprints FILE: the footprints to judge");
  }
  if (line.footprintsCsv == std::string(kStandardOutputName)) {
    refuse("--footprints-csv", "-", "standard output carries the run's own output: give a file name");
  }
  if (!line.footprints) {
    return;
  }
  if (!isPlanGrid(run)) {
    refuse("--footprints", *line.footprints,
           "needs a plan grid: --grid X1:X2:DX,Y1:Y2:DY with --height Z over lines in three dimensions (--towers, "
           "--wires)");
  }
  const bool otherFromStandardInput =
      std::count(line.sections.begin(), line.sections.end(), "-") > 0 || line.poleFile == std::string("-");
  if (*line.footprints == "-" && otherFromStandardInput) {
    refuse("--footprints", "-", "standard input holds one file: give - once");
  }
  run.footprints = readFootprintFile(*line.footprints, open);
  run.footprintsCsv = line.footprintsCsv;
}

}  // namespace

// What the options alone decide comes first, so that an option is refused
// before any file is read.
ProfileRun prepareRun(const CommandLine& line, const FileOpener& open) {
  checkStandardInputOnce(line);
  checkSetsHaveTheirConductors(line);
  checkLoadOptions(line);
  ProfileRun run;
  run.form = line.form;
  run.check = line.check;
  run.writeSection = line.writeSection;
  setLimits(line, run);
  setUnits(line, run);
  preparePoints(line, run);
  preparePole(line, open, run);
  warnOfConductorsBelowGround(run);
  prepareConductors(line, open, run);
  checkSomeFieldToCheck(line, run.conductors.set, run.warnings);
  prepareCorona(line, run);
  prepareLoads(line, open, run);
  prepareOutput(line, run);
  prepareFootprints(line, open, run);
  return run;
}

}  // namespace quorvel::profile
