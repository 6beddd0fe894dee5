#include "plan/options.h"

#include <getopt.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>

#include "plan/picture_settings.h"
#include "points/grid_points.h"
#include "points/profile_error.h"
#include "pole/electric_fields.h"
#include "pole/ground_check.h"
#include "pole/pole.h"
#include "pole/pole_error.h"
#include "solve/grounded_wires.h"
#include "solve/run_conductors.h"
#include "values/length_reply.h"
#include "values/plain_value.h"

namespace quorvel::profile {

namespace {

[[noreturn]] void refuse(const std::string& option, const std::string& value, const std::string& reason) {
  throw ProfileError(option + (value.empty() ? "" : " " + value) + ": " + reason);
}

enum class OptionId {
  Help,
  Version,
  Pole,
  Set,
  At,
  From,
  To,
  Step,
  Height,
  Row,
  Radius,
  Units,
  Limit,
  LimitOn,
  Csv,
  Plot,
  Check,
  // The cross-section map and the pictures.
  Grid,
  Map,
  Svg,
  Png,
  Pdf,
  Size,
  Dpi,
  Levels,
  Field,
  Log,
  BUnit,
  Clearance,
  // The electric field.
  Frequency,
  // Any cross-section.
  Section,
  WriteSection,
  // Grounded wires and conductor surfaces.
  EarthResistivity,
  Conductors,
  Scenario,
  OptimisePhasing
};

// Every option: its name, whether it takes a value and whether it may be
// given more than once. An option that is not repeatable is refused the
// second time whatever its value. An option with an optional value takes
// it only as --name=VALUE. Two names of one id are two spellings of one
// option.
struct OptionSpec {
  const char* name;
  bool takesValue;
  bool repeatable;
  OptionId id;
  bool optionalValue = false;
};

constexpr auto kOptions = std::to_array<OptionSpec>({
    {"pole", true, false, OptionId::Pole},
    {"set", true, true, OptionId::Set},
    {"from", true, false, OptionId::From},
    {"to", true, false, OptionId::To},
    {"step", true, false, OptionId::Step},
    {"height", true, false, OptionId::Height},
    {"at", true, true, OptionId::At},
    {"row", true, false, OptionId::Row},
    {"radius", true, false, OptionId::Radius},
    {"units", true, false, OptionId::Units},
    {"limit", true, true, OptionId::Limit},
    {"limit-on", true, false, OptionId::LimitOn},
    {"csv", false, false, OptionId::Csv},
    {"plot", false, false, OptionId::Plot},
    {"check", false, false, OptionId::Check},
    // The cross-section map and the pictures.
    {"grid", true, false, OptionId::Grid},
    {"map", false, false, OptionId::Map},
    {"svg", true, false, OptionId::Svg},
    {"png", true, false, OptionId::Png},
    {"pdf", true, false, OptionId::Pdf},
    {"size", true, false, OptionId::Size},
    {"dpi", true, false, OptionId::Dpi},
    {"levels", true, false, OptionId::Levels},
    {"field", true, false, OptionId::Field},
    {"log", false, false, OptionId::Log},
    {"b-unit", true, false, OptionId::BUnit},
    {"clearance", true, false, OptionId::Clearance},
    {"help", false, false, OptionId::Help},
    {"version", false, false, OptionId::Version},
    // The electric field.
    {"frequency", true, false, OptionId::Frequency},
    // Any cross-section.
    {"section", true, true, OptionId::Section},
    {"write-section", true, false, OptionId::WriteSection},
    // Grounded wires and conductor surfaces.
    {"earth-resistivity", true, false, OptionId::EarthResistivity},
    {"conductors", false, false, OptionId::Conductors},
    // Scenarios compared on the same points.
    {"scenario", true, true, OptionId::Scenario},
    // The phasing of the circuits searched.
    {"optimise-phasing", false, false, OptionId::OptimisePhasing, true},
    {"optimize-phasing", false, false, OptionId::OptimisePhasing, true},
});

// getopt_long hands back each long option as this plus its index, clear of
// every character a short option could be.
constexpr int kFirstLongValue = 256;

std::string optionName(const OptionSpec& spec) { return std::string("--") + spec.name; }

std::size_t indexOf(OptionId id) {
  for (std::size_t i = 0; i < kOptions.size(); ++i) {
    if (kOptions[i].id == id) {
      return i;
    }
  }
  return 0;
}

// Why getopt_long refused a word that is no option of ours.
[[noreturn]] void refuseUnknown(std::string_view word) {
  std::string_view name = word.substr(0, word.find('='));
  if (name.starts_with("--")) {
    std::string candidates;
    int count = 0;
    for (const OptionSpec& spec : kOptions) {
      if (std::string_view(spec.name).starts_with(name.substr(2))) {
        candidates += (count++ == 0 ? "" : " or ") + optionName(spec);
      }
    }
    if (count > 1) {
      refuse(std::string(name), "", "ambiguous: " + candidates + " (see --help)");
    }
  }
  refuse(std::string(name), "", "unknown option (see --help)");
}

// Counts `count` lengths typed in `unit`.
void noteLengths(CommandLine& line, LengthUnit unit, int count = 1) {
  line.lengthsTyped += count;
  if (unit == LengthUnit::Feet) {
    line.lengthsInFeet += count;
  }
}

// The length of an option, read and counted.
LengthArgument lengthTaken(CommandLine& line, const std::string& option, const std::string& text) {
  LengthArgument length = lengthArgument(option, text);
  noteLengths(line, length.typed.unit);
  return length;
}

// "A,B" split at its one comma, or nothing.
std::optional<std::pair<std::string, std::string>> pairOf(const std::string& text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos) {
    return std::nullopt;
  }
  return std::pair{text.substr(0, comma), text.substr(comma + 1)};
}

// The two lengths of --at X,Y or --row X1,X2, read and counted; `expected`
// is the reason given when the text is not two lengths.
LengthPair pairTaken(CommandLine& line, const std::string& option, const std::string& text,
                     const std::string& expected) {
  const auto pair = pairOf(text);
  if (!pair) {
    refuse(option, text, expected);
  }
  LengthPair lengths{text, {}};
  for (std::size_t i = 0; i < 2; ++i) {
    const std::string& part = i == 0 ? pair->first : pair->second;
    // A point is named whole; an edge of the right of way alone.
    const std::optional<std::string_view> refusal = lengthRefusal(part);
    if (refusal && option == "--at") {
      refuse(option, text,
             refusal->starts_with("is not")
                 ? "X and Y must be lengths (a number, optionally followed by m, cm, mm, ft or in)"
                 : "\"" + part + "\" " + std::string(*refusal));
    }
    lengths.lengths[i] = lengthArgument(option, part);
  }
  for (const LengthArgument& length : lengths.lengths) {
    noteLengths(line, length.typed.unit);
  }
  return lengths;
}

// One of a few names, or a refusal that lists them.
template <class Value>
Value choiceOf(const std::string& option, const std::string& text,
               std::initializer_list<std::pair<std::string_view, Value>> choices, const std::string& expected) {
  for (const auto& [name, value] : choices) {
    if (text == name) {
      return value;
    }
  }
  refuse(option, text, expected);
}

void take(CommandLine& line, OptionId id, const std::string& value) {
  switch (id) {
    case OptionId::Scenario:  // parseCommandLine keeps each scenario's sources
      break;
    case OptionId::Help:
      line.help = true;
      break;
    case OptionId::Check:
      line.check = true;
      break;
    case OptionId::Version:
      line.version = true;
      break;
    case OptionId::Pole:
      line.poleFile = value;
      line.poleAmongSections = line.poleAmongSections.value_or(line.sections.size());
      break;
    case OptionId::Section:
      line.sections.push_back(value);
      break;
    case OptionId::WriteSection:
      line.writeSection = value;
      break;
    case OptionId::EarthResistivity:
      line.earthResistivity = value;
      break;
    case OptionId::Conductors:
      line.conductorReport = true;
      break;
    case OptionId::OptimisePhasing:
      line.optimisePhasing = choiceOf<phasing::Objective>("--optimise-phasing", value,
                                                          {{"", phasing::Objective::Magnetic},
                                                           {"b", phasing::Objective::Magnetic},
                                                           {"e", phasing::Objective::Electric},
                                                           {"both", phasing::Objective::Both}},
                                                          "expected b, e or both");
      break;
    case OptionId::Set:
      line.poleAmongSections = line.poleAmongSections.value_or(line.sections.size());
      line.sets.push_back(value);
      if (const std::size_t equals = value.find('='); equals != std::string::npos) {
        const std::string field = value.substr(0, equals);
        // The length itself is read with the rest of the set; only its
        // unit counts here.
        const std::optional<TypedLength> typed = typedLengthOf(std::string_view(value).substr(equals + 1));
        if (field.ends_with(".arm") || field.ends_with(".height")) {
          noteLengths(line, typed ? typed->unit : LengthUnit::Meters);
        }
      }
      break;
    case OptionId::At:
      line.at.push_back(pairTaken(line, "--at", value, "expected X,Y, for example 24.38,1 or 80f,6f"));
      break;
    case OptionId::Row:
      line.row = pairTaken(line, "--row", value, "expected X1,X2, for example -15,15 or -50f,50f");
      break;
    case OptionId::From:
      line.from = lengthTaken(line, "--from", value);
      break;
    case OptionId::To:
      line.to = lengthTaken(line, "--to", value);
      break;
    case OptionId::Step:
      line.step = lengthTaken(line, "--step", value);
      break;
    case OptionId::Height:
      line.height = lengthTaken(line, "--height", value);
      break;
    case OptionId::Radius:
      line.radius = lengthTaken(line, "--radius", value);
      if (line.radius->meters < 0) {
        refuse("--radius", value, "must not be negative");
      }
      break;
    case OptionId::Units:
      line.units = choiceOf<Unit>("--units", value, {{"m", Unit::Meters}, {"ft", Unit::Feet}}, "expected m or ft");
      break;
    case OptionId::Limit:
      line.limits.push_back(value);
      break;
    case OptionId::Frequency:
      line.frequencyHz = choiceOf<int>("--frequency", value, {{"50", 50}, {"60", 60}}, "expected 50 or 60");
      break;
    case OptionId::LimitOn:
      line.limitOn = choiceOf<LimitOn>("--limit-on", value, {{"resultant", LimitOn::Resultant}, {"max", LimitOn::Max}},
                                       "expected resultant or max");
      break;
    case OptionId::Csv:
    case OptionId::Plot:
    case OptionId::Map: {
      const OutputForm form = id == OptionId::Csv    ? OutputForm::Csv
                              : id == OptionId::Plot ? OutputForm::Plot
                                                     : OutputForm::Map;
      if (line.form != OutputForm::Table && line.form != form) {
        refuse(optionName(kOptions[indexOf(id)]), "",
               form == OutputForm::Map || line.form == OutputForm::Map ? "--map cannot be combined with --csv or --plot"
                                                                       : "--csv and --plot cannot be combined");
      }
      line.form = form;
      break;
    }
    case OptionId::Grid: {
      line.pictures.grid = GridArgument{value, gridPoints(value)};
      // Each axis is three lengths in one unit.
      const PointSource& grid = line.pictures.grid->points;
      noteLengths(line, grid.gridColumns().unit, 3);
      noteLengths(line, grid.gridRows().unit, 3);
      break;
    }
    case OptionId::Svg:
      line.pictures.svg = value;
      break;
    case OptionId::Png:
      line.pictures.png = value;
      break;
    case OptionId::Pdf:
      line.pictures.pdf = value;
      break;
    case OptionId::Size:
      line.pictures.size = value;
      break;
    case OptionId::Dpi:
      line.pictures.dpi = value;
      break;
    case OptionId::BUnit:
      line.microtesla =
          choiceOf<bool>("--b-unit", value, {{"mG", false}, {"uT", true}, {"µT", true}}, "expected mG or uT");
      break;
    case OptionId::Clearance:
      line.clearance = lengthTaken(line, "--clearance", value);
      break;
    case OptionId::Levels:
      line.pictures.levels = value;
      break;
    case OptionId::Field:
      line.pictures.field = value;
      break;
    case OptionId::Log:
      line.pictures.logarithmic = true;
      break;
  }
}

// A --set of an electric field: the slot checked, the field named.
void applyElectricSet(ElectricTable& electric, int slot, ElectricSlotField field, const std::string& set,
                      const std::string& value) {
  try {
    setElectricSlotField(electric, slot, field, value);
  } catch (const PoleError& refused) {
    refuse("--set", set, refused.what());
  }
}

// Writes one field of one slot; returns the field it wrote, or nothing for
// an electric field.
std::optional<SlotField> applySet(ConductorTable& table, ElectricTable& electric, const std::string& set) {
  const std::string option = "--set";
  const std::size_t dot = set.find('.');
  const std::size_t equals = set.find('=');
  if (dot == std::string::npos || equals == std::string::npos || dot > equals) {
    refuse(option, set, "expected SLOT.FIELD=VALUE, for example 7.amps=50");
  }
  const std::optional<int> slot = slotNumber(set.substr(0, dot));
  if (!slot) {
    refuse(option, set, "the slot must be a number from 1 to 11");
  }
  const std::string fieldName = set.substr(dot + 1, equals - dot - 1);
  const std::string value = set.substr(equals + 1);
  if (const std::optional<ElectricSlotField> electricField = electricSlotFieldNamed(fieldName)) {
    applyElectricSet(electric, *slot, *electricField, set, value);
    return std::nullopt;
  }
  const std::optional<SlotField> field = slotFieldNamed(fieldName);
  if (!field) {
    refuse(option, set, "the field must be phase, amps, arm, height, kv, diameter, bundle or bundle-diameter");
  }
  try {
    setSlotField(table, *slot, *field, value);
  } catch (const PoleError& refused) {
    refuse(option, set, refused.what());
  }
  return *field;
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

// The sources (--pole, --section, --set) taken so far, taken out of the line.
ScenarioSources takeSources(CommandLine& line, std::string name) {
  ScenarioSources sources{std::move(name), std::exchange(line.poleFile, std::nullopt), std::exchange(line.sections, {}),
                          std::exchange(line.poleAmongSections, std::nullopt), std::exchange(line.sets, {})};
  return sources;
}

// --conductors shows the conductors instead of points, charts or maps.
void checkConductorReport(const CommandLine& line, const ProfileRun& run) {
  const bool points = run.points.size() != 0 || run.row;
  if (points || run.form == OutputForm::Plot || run.form == OutputForm::Map || line.pictures.svg) {
    throw ProfileError(
        "--conductors: shows the conductors instead of points: it cannot be combined with --at, --from, --to, --step, "
        "--row, --grid, --plot, --map or --svg");
  }
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  std::vector<std::string> words{"quorvel-profile"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  std::vector<option> longOptions;
  // Both spellings of an option hand back its first one's value, so a
  // prefix of both is not ambiguous.
  for (const OptionSpec& spec : kOptions) {
    const int hasArgument = spec.optionalValue ? optional_argument : spec.takesValue ? required_argument : no_argument;
    longOptions.push_back({spec.name, hasArgument, nullptr, kFirstLongValue + static_cast<int>(indexOf(spec.id))});
  }
  longOptions.push_back({nullptr, 0, nullptr, 0});

  CommandLine line;
  ScenarioSources common;  // the sources before the first --scenario
  std::optional<ProfileError> valueRefusal;
  const OptionSpec* bareOptional = nullptr;  // the last option, when its optional value was not given
  std::array<bool, kOptions.size()> seen{};
  const int argc = static_cast<int>(words.size());
  // 0 makes getopt_long start afresh; "+" stops at the first word that is
  // not an option, ":" reports a missing value apart from an unknown option.
  optind = 0;
  opterr = 0;
  for (;;) {
    int got = getopt_long(argc, argv.data(), "+:h", longOptions.data(), nullptr);
    if (got == -1) {
      break;
    }
    if (got == 'h') {
      got = kFirstLongValue + static_cast<int>(indexOf(OptionId::Help));
    }
    if (got == ':') {
      const std::string name = optopt >= kFirstLongValue
                                   ? optionName(kOptions[static_cast<std::size_t>(optopt - kFirstLongValue)])
                                   : std::string("-") + static_cast<char>(optopt);
      refuse(name, "", "needs a value");
    }
    if (got == '?') {
      if (optopt >= kFirstLongValue) {
        refuse(optionName(kOptions[static_cast<std::size_t>(optopt - kFirstLongValue)]), "", "takes no value");
      }
      if (optopt != 0) {
        refuse(std::string("-") + static_cast<char>(optopt), "", "unknown option (see --help)");
      }
      refuseUnknown(argv[static_cast<std::size_t>(optind - 1)]);
    }
    const auto index = static_cast<std::size_t>(got - kFirstLongValue);
    const OptionSpec& spec = kOptions[index];
    const std::string value = spec.takesValue || (spec.optionalValue && optarg != nullptr) ? std::string(optarg) : "";
    if (seen[index] && !spec.repeatable) {
      refuse(optionName(spec), value, "given more than once");
    }
    seen[index] = true;
    bareOptional = spec.optionalValue && optarg == nullptr ? &spec : nullptr;
    if (spec.id == OptionId::Scenario) {
      // The sources so far belong to the scenario before, or to all of
      // them; each scenario may have a --pole of its own.
      if (line.scenarios.empty()) {
        common = takeSources(line, "");
      } else {
        line.scenarios.back() = takeSources(line, line.scenarios.back().name);
      }
      line.scenarios.push_back(ScenarioSources{value, {}, {}, {}, {}});
      seen[indexOf(OptionId::Pole)] = false;
      continue;
    }
    // A value that does not read is refused once every option is known:
    // --help and --version answer whatever the other values are.
    try {
      take(line, spec.id, value);
    } catch (const ProfileError& refused) {
      if (!valueRefusal) {
        valueRefusal = refused;
      }
    }
  }
  if (optind < argc) {
    const std::string& word = words[static_cast<std::size_t>(optind)];
    // A value meant for an option whose value is optional, given apart.
    const bool meantAsValue = bareOptional != nullptr && words[static_cast<std::size_t>(optind) - 1] != "--";
    refuse(word, "",
           "unexpected argument (see --help)" +
               (meantAsValue ? "; " + optionName(*bareOptional) +
                                   " takes its value joined: " + optionName(*bareOptional) + "=" + word
                             : std::string()));
  }
  if (!line.scenarios.empty()) {
    line.scenarios.back() = takeSources(line, line.scenarios.back().name);
    line.poleFile = std::move(common.poleFile);
    line.sections = std::move(common.sections);
    line.poleAmongSections = common.poleAmongSections;
    line.sets = std::move(common.sets);
  }
  if (valueRefusal && !line.help && !line.version) {
    throw *valueRefusal;
  }
  return line;
}

std::vector<std::string> optionNames() {
  std::vector<std::string> names;
  names.reserve(kOptions.size());
  for (const OptionSpec& spec : kOptions) {
    names.push_back(optionName(spec));
  }
  return names;
}

std::vector<std::string> profileReplies(const std::string& from, const std::string& to, const std::string& step) {
  const PointSource source = PointSource::lateral(lengthArgument("--from", from), lengthArgument("--to", to),
                                                  lengthArgument("--step", step), AskedPoint{});
  std::vector<std::string> replies;
  replies.reserve(source.size());
  for (std::size_t i = 0; i < source.size(); ++i) {
    replies.push_back(source.lateralReply(i));
  }
  return replies;
}

ProfileRun prepareRun(const CommandLine& line, const FileOpener& open) {
  // Standard input holds one file: a second reader would find it read.
  const auto fromStandardInput =
      std::count(line.sections.begin(), line.sections.end(), "-") + (line.poleFile == std::string("-") ? 1 : 0);
  if (fromStandardInput > 1) {
    refuse(line.poleFile == std::string("-") ? "--pole" : "--section", "-",
           "standard input holds one file: give - once among --pole and --section");
  }
  ProfileRun run;
  run.form = line.form;
  run.check = line.check;
  LineModel defaults;
  defaults.loadDefaults();
  run.pole = defaults.table;

  std::optional<PoleFileLines> fileLines;
  if (line.poleFile) {
    fileLines = readPole(run.pole, run.electric, *line.poleFile, open);
  }
  bool phaseSet = false;
  for (const std::string& set : line.sets) {
    phaseSet = applySet(run.pole, run.electric, set) == SlotField::Phase || phaseSet;
  }
  // The phases all come from the file: the refusal names the file and the
  // line of the conductor at fault. A phase set on the command line may be
  // the one at fault, so the reason then stands alone.
  const std::optional<std::string> refusal =
      fileLines && !phaseSet ? phaseRefusal(run.pole, *fileLines) : phaseRefusal(run.pole);
  if (refusal) {
    throw ProfileError("refused table: " + *refusal);
  }
  run.electricPole = prepareElectricPole(run.pole, run.electric);
  run.writeSection = line.writeSection;

  run.frequencyHz = line.frequencyHz.value_or(kDefaultFrequencyHz);
  for (const std::string& limit : line.limits) {
    try {
      (void)exposureLimit(limit, run.frequencyHz);
    } catch (const ProfileError& refused) {
      refuse("--limit", limit, refused.what());
    }
  }
  try {
    run.limit = exposureLimits(line.limits, run.frequencyHz);
  } catch (const ProfileError& refused) {
    refuse("--limit", "", refused.what());
  }
  run.settings.limitMg = run.limit.milligauss;
  run.settings.limitKvM = run.limit.electric.kvPerM;
  run.settings.limitOn = line.limitOn.value_or(LimitOn::Resultant);
  if (line.radius) {
    run.settings.radiusM = line.radius->meters;
  }
  run.unit =
      line.units.value_or(line.lengthsTyped > 0 && line.lengthsInFeet == line.lengthsTyped ? Unit::Feet : Unit::Meters);

  for (const std::string& below : conductorsAtOrBelowGround(run.pole, run.unit)) {
    run.warnings.push_back(below + ": its magnetic field is counted, it takes no part in the electric field");
  }

  // A profile and the right of way's edges are at 1 m unless --height says.
  const LengthArgument height = line.height.value_or(lengthArgument("--height", "1"));
  const bool lateral = line.from || line.to || line.step;
  if (lateral && !line.at.empty()) {
    refuse("--at", line.at.front().text, "cannot be combined with --from, --to and --step");
  }
  if (line.pictures.grid && (lateral || !line.at.empty())) {
    refuse("--grid", line.pictures.grid->text, "cannot be combined with --at, --from, --to and --step");
  }
  if (line.height && !lateral && !line.row) {
    refuse("--height", line.height->text, "applies to a lateral profile (--from, --to, --step) and to --row only");
  }
  run.height = height.asked;
  if (line.clearance) {
    if (!line.pictures.grid) {
      refuse("--clearance", line.clearance->text, "applies to the summary of a --grid");
    }
    run.clearance = line.clearance->asked;
    if (run.clearance.in(Unit::Meters) < 0) {
      refuse("--clearance", line.clearance->text, "must not be negative");
    }
  }
  if (line.pictures.grid) {
    run.points = line.pictures.grid->points;
  } else if (lateral) {
    for (const auto& [name, value] :
         {std::pair{"--from", &line.from}, std::pair{"--to", &line.to}, std::pair{"--step", &line.step}}) {
      if (!*value) {
        refuse(name, "", "missing: a lateral profile needs --from, --to and --step");
      }
    }
    run.points =
        PointSource::lateral(*line.from, *line.to, *line.step, AskedPoint{{}, height.asked, {0, height.coordinate}});
  } else {
    std::vector<AskedPoint> points;
    points.reserve(line.at.size());
    for (const LengthPair& at : line.at) {
      const auto& [x, y] = at.lengths;
      points.push_back(AskedPoint{x.asked, y.asked, {x.coordinate, y.coordinate}});
    }
    run.points = PointSource(std::move(points));
  }
  if (line.row) {
    RowEdges edges;
    for (std::size_t i = 0; i < edges.size(); ++i) {
      const LengthArgument& x = line.row->lengths[i];
      edges[i] = AskedPoint{x.asked, height.asked, {x.coordinate, height.coordinate}};
    }
    run.row = edges;
  }
  run.conductors = line.sections.empty()
                       ? poleRunConductors(run.pole, run.electric)
                       : sectionRunConductors(line.sections, line.poleAmongSections, run.pole, run.electric, open);
  run.earth = earthReturn(line.earthResistivity, run.frequencyHz);
  induceCurrents(run.conductors, run.earth);
  if (!line.sections.empty()) {
    run.section = preparedSection(run.conductors, static_cast<double>(run.settings.radiusM));
  }
  run.conductorReport = line.conductorReport;
  if (run.conductorReport) {
    checkConductorReport(line, run);
  }
  run.phasing = phasingPlan(line, run);
  if (run.points.size() == 0 && !run.writeSection && !run.conductorReport && !run.phasing) {
    throw ProfileError("no points: give --at X,Y or --from, --to and --step (see --help)");
  }
  if (run.writeSection == kStandardOutputName && (run.points.size() != 0 || run.conductorReport || run.phasing)) {
    refuse("--write-section", "-",
           "standard output carries the section alone: give a file name, or no points, --conductors or "
           "--optimise-phasing");
  }
  if (run.form == OutputForm::Plot) {
    if (!run.points.spansX()) {
      refuse("--plot", "", "the points must lie at two or more distances X");
    }
  }
  preparePictures(line, run);
  return run;
}

}  // namespace quorvel::profile
