#pragma once

#include <array>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/electric_field.h"
#include "engine/electric_slots.h"
#include "engine/induced_currents.h"
#include "engine/line_constants.h"
#include "engine/prepared_section.h"
#include "engine/prepared_space.h"
#include "engine/prepared_space_electric.h"
#include "files/file_opener.h"
#include "limits/limits.h"
#include "model/line_model.h"
#include "plan/map_look.h"
#include "plan/option_values.h"
#include "plan/phasing_plan.h"
#include "plan/raise_plan.h"
#include "points/point_source.h"
#include "solve/conductor_settings.h"
#include "solve/load_fields.h"
#include "solve/picture_field.h"
#include "solve/point_solver.h"
#include "solve/run_conductors.h"
#include "values/plan_polygon.h"
#include "values/tower_place.h"

// The command line of quorvel-profile. Parsing reads the options as
// getopt_long does (--name VALUE, --name=VALUE, an unambiguous prefix of a
// name, "--" ending the options) and refuses a second use of any option that
// is not repeatable, and reads each value once into what it stands for (a
// length with its unit, a point, a grid, a limit, a size, one of a set of
// names), so that a value that does not read is refused before any file is
// opened; what depends on another option (a limit's level on --frequency,
// the levels' unit on --field) is resolved after the last. Preparing
// (run_preparation.cpp) works out the points, reads the pole file, applies
// the sets, checks the phases and reads the section files. Both throw
// ProfileError with a one-line message that names the option (or the file
// and line).

namespace quorvel::profile {

// Map is the terminal map of a grid; Summary, the summary alone, is the
// form of --svg when no other is asked for.
enum class OutputForm { Table, Csv, Plot, Map, Summary };

// "A,B": two lengths of one option (--at X,Y, --row X1,X2), each read once.
struct LengthPair {
  std::string text;
  std::array<LengthArgument, 2> lengths;
};

// "X,Y,Z": a point near lines in three dimensions (--at X,Y,Z).
struct LengthTriple {
  std::string text;
  std::array<LengthArgument, 3> lengths;
};

// --grid X1:X2:DX,Y1:Y2:DY as typed and the points it reads as.
struct GridArgument {
  std::string text;
  PointSource points;
};

// What the cross-section map and the pictures are asked for, as typed.
struct PictureRequest {
  std::optional<GridArgument> grid;
  std::optional<std::string> svg;  // the pictures' files
  std::optional<std::string> png;
  std::optional<std::string> pdf;
  std::optional<OptionValue<std::array<int, 2>>> size;  // WxH, pixels
  std::optional<OptionValue<double>> dpi;
  // In the field's own unit (mG, kV/m), read for the field of --field.
  std::optional<OptionValue<std::vector<double>>> levels;
  std::optional<OptionValue<const PictureField*>> field;
  bool logarithmic = false;
  std::optional<std::string> title;  // --title, never empty
  // The report's figures: --field both, --show-section, --vertical-scale K
  // and --edges-chart FILE.
  bool bothFields = false;
  bool showSection = false;
  std::optional<OptionValue<double>> verticalScale;
  std::optional<std::string> edgesChart;
};

// A scenario (--scenario NAME): its name and the sources that follow it,
// up to the next --scenario, as CommandLine keeps its own.
struct ScenarioSources {
  std::string name;
  std::optional<std::string> poleFile;
  std::vector<std::string> sections;
  std::optional<std::size_t> poleAmongSections;
  std::vector<SlotSetting> sets;
  std::vector<ConductorSetting> conductorSets;
  std::vector<std::string> towers;
  std::vector<std::string> wires;
};

// --above LEVEL: a level of the magnetic field (mG) or the electric (kV/m).
struct AboveLevel {
  std::string text;
  bool electric = false;
  double value = 0;
};

struct CommandLine {
  bool help = false;
  bool version = false;
  std::optional<std::string> poleFile;
  std::vector<std::string> sections;  // section files, in the order given
  // With sections, where the pole (--pole or --set) stands among them: the
  // number of sections given before it; nothing when there is none.
  std::optional<std::size_t> poleAmongSections;
  std::optional<std::string> writeSection;
  std::vector<SlotSetting> sets;  // SLOT.FIELD=VALUE, in the order given
  // NAME.COLUMN=VALUE, the sections' conductors by name or circuit, in order.
  std::vector<ConductorSetting> conductorSets;
  // --scale-amps: what every given current is multiplied by.
  std::optional<OptionValue<double>> scaleAmps;
  std::vector<LengthPair> at;  // X,Y
  // Lines in three dimensions: the tower and wire files, in the order
  // given, whether every tower line goes on straight beyond its end towers
  // (--line-ends continue), the points X,Y,Z and a plan profile's ends.
  std::vector<std::string> towers;
  std::vector<std::string> wires;
  bool linesContinue = false;
  std::vector<LengthTriple> atSpace;
  std::optional<LengthPair> fromPlan, toPlan;
  std::optional<LengthArgument> from, to, step, height, radius, clearance;
  std::optional<LengthPair> row;  // X1,X2
  std::optional<Unit> units;
  std::optional<LimitOn> limitOn;
  // --loads FILE, the statistic --limit-on names and the levels of --above.
  std::optional<std::string> loads;
  std::optional<TimeStatistic> limitStatistic;
  std::vector<AboveLevel> above;
  std::optional<std::string> timeChart;  // --time-chart FILE
  std::optional<int> frequencyHz;
  // Of every --limit (a level and a value, or one value of each field), at
  // the frequency.
  ExposureLimit limit = exposureLimit(LimitValue{});
  // Of every --edge-limit, at the frequency: the limits at the --row edges.
  EdgeLimit edgeLimit;
  std::optional<bool> microtesla;  // --b-unit uT, or mG
  // Grounded wires and conductor surfaces.
  std::optional<double> earthResistivityOhmM;
  bool conductorReport = false;  // --conductors
  bool lineConstants = false;    // --line-constants
  // The corona's audible noise and radio interference, at an altitude (a
  // length) and a frequency (MHz).
  bool corona = false;
  std::optional<LengthArgument> altitude;
  std::optional<OptionValue<double>> riFrequency;
  OutputForm form = OutputForm::Table;
  bool check = false;  // the exit status tells whether a limit is exceeded
  // --optimise-phasing: b (also when given without a value), e or both.
  std::optional<phasing::Objective> optimisePhasing;
  // --find-clearance: the circuits raised together, in the order given.
  std::vector<std::string> findClearance;
  // The lengths typed (the points, the profile, the grid, --height, --row,
  // --radius and the arms and heights of --set), and how many of them carry
  // the suffix for feet: without --units, lengths are shown in feet when
  // every one of them does, whatever their order.
  int lengthsTyped = 0;
  int lengthsInFeet = 0;
  PictureRequest pictures;
  // --footprints FILE and --footprints-csv FILE, as typed.
  std::optional<std::string> footprints;
  std::optional<std::string> footprintsCsv;
  // The scenarios in the order given; with them, the sources above are
  // those given before the first, which every scenario shares.
  std::vector<ScenarioSources> scenarios;
};

[[nodiscard]] CommandLine parseCommandLine(const std::vector<std::string>& args);

// The names of every option, for the help text and the completion's test.
[[nodiscard]] std::vector<std::string> optionNames();

// A right-of-way edge: its X as typed, solved at the profile's height.
using RowEdges = std::array<AskedPoint, 2>;

enum class PictureFormat { svg, png, pdf };

// A picture file asked for: its format, the option that named it and its
// name.
struct PictureTarget {
  PictureFormat format = PictureFormat::svg;
  std::string option;
  std::string path;
};

// The pictures of a run, as checked.
struct PictureSettings {
  std::vector<PictureTarget> files;
  std::optional<std::array<int, 2>> size;  // --size, pixels of the picture at dpi
  double dpi = 96;
  const PictureField* field = &defaultPictureField();
  std::vector<double> levels;  // in the field's own unit (mG, kV/m); empty for the 1-2-5 series
  bool logarithmic = false;
  bool bothFields = false;   // --field both: the profile chart of both fields
  bool showSection = false;  // the conductors sketched above a profile's chart
  double verticalScale = 1;  // a map's heights this many times enlarged
  // --edges-chart: the scenarios' fields at the --row edges as bars.
  std::optional<PictureTarget> edgesChart;
  std::string title;
  bool titleGiven = false;  // by --title, which the figures take as it is
  MapLook look;             // the program sets it from where the map is shown
};

// What the program computes and how it shows it.
struct ProfileRun {
  ConductorTable pole;
  PointSource points;
  ExposureLimit limit;
  EdgeLimit edgeLimit;  // at the right-of-way edges only, beside `limit`
  SolverSettings settings;
  Unit unit = Unit::Meters;  // of every length shown or written
  std::optional<RowEdges> row;
  AskedLength height{1, Unit::Meters};     // of a profile, and the grid summary's row
  AskedLength clearance{1, Unit::Meters};  // of the grid summary's highest values
  bool microtesla = false;                 // --b-unit uT: the magnetic field shown in µT first
  OutputForm form = OutputForm::Table;
  bool check = false;
  PictureSettings pictures;
  // The threads that solve a large run; 0 for one per core.
  unsigned threads = 0;
  // What the run is warned of but goes on with (an overhead conductor at or
  // below the ground), one line each, for standard error.
  std::vector<std::string> warnings;

  // The electric field: the slots' voltages, diameters and bundles, the
  // frequency its limits are for, and the pole prepared from them once
  // (prepareRun fills it in; computeProfile prepares it when it is empty).
  ElectricTable electric = defaultElectricTable();
  int frequencyHz = kDefaultFrequencyHz;
  std::optional<PreparedElectricPole> electricPole;

  // The conductors in use, named, and how messages name them. With section
  // files a section prepared from them solves every point, in double
  // precision; without, the pole's exact single-precision solve.
  RunConductors conductors;
  std::optional<PreparedSection> section;
  // --loads: every point's fields over the file's steps, by linearity.
  std::shared_ptr<const LoadFields> loads;
  // --time-chart: the field over time at each point, or its statistics
  // across a profile.
  std::optional<PictureTarget> timeChart;
  std::optional<std::string> writeSection;  // the file they are written to
  // Lines in three dimensions: their conductors (whose `wire` is the
  // conductor of `conductors.set` at the same place) and the set prepared
  // from them, which then solves every point.
  std::vector<SpaceConductor> spaceConductors;
  std::optional<PreparedSpace> space;
  // Their electric field, where a conductor has a voltage; shared by the
  // run's solvers.
  std::shared_ptr<const PreparedSpaceElectric> spaceElectric;
  // The earth the grounded wires' currents are induced through, and
  // whether the conductors are shown instead of points.
  EarthReturn earth;
  bool conductorReport = false;
  // --line-constants: the line's constants instead of points.
  std::optional<LineConstants> lineConstants;
  // --optimise-phasing: the arrangements of the circuits' phases instead
  // of points.
  std::optional<PhasingPlan> phasing;
  // --find-clearance: the least raise of circuits instead of points.
  std::optional<RaisePlan> raise;
  // --footprints: polygons in plan, drawn on a plan grid's map and judged
  // for the highest field within each; --footprints-csv, where that goes
  // as CSV.
  std::vector<Footprint> footprints;
  std::optional<std::string> footprintsCsv;
  // For each of spaceConductors, the line it hangs on when a tower file
  // gives it (its circuit), none for a wire file's: a plan map marks a
  // line's towers.
  std::vector<std::optional<std::string>> towerLines;
  // The tower files' towers, each where it stands with its own number.
  std::vector<TowerPlace> towers;
};

// The file name that stands for standard output ("--svg -").
inline constexpr std::string_view kStandardOutputName = "-";

[[nodiscard]] ProfileRun prepareRun(const CommandLine& commandLine, const FileOpener& open);

// The x values of a lateral profile as reply texts: X1 + i x DX for i = 0,
// 1, ... up to X2, worked out in the unit the three are given in (feet when
// all three carry f, else meters) and written to 12 significant digits with
// that unit's suffix, so that each point is the one you get by typing it.
[[nodiscard]] std::vector<std::string> profileReplies(const std::string& from, const std::string& to,
                                                      const std::string& step);

}  // namespace quorvel::profile
