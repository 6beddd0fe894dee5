/*
 * Parses the command line of quorvel-profile into a CommandLine. One table, kOptions, gives each
 * option its name, its kind of value, its reader function and its help entry; getopt_long splits
 * the words, and readOneOption calls the reader of the row found. Readers write into an
 * OptionReading, whose line holds the sources of the scenario being read until the next --scenario
 * moves them out. Values that depend on options given later, such as limits, levels and unknown
 * --limit-on words, wait there until resolveDependentValues. A value's refusal also waits, so that
 * --help and --version can still answer.
 */
#include "plan/options.h"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>
#include <variant>

#include "plan/option_help.h"
#include "points/grid_points.h"
#include "solve/corona_line.h"
#include "values/length_reply.h"
#include "values/plain_value.h"
#include "values/profile_error.h"

namespace quorvel::profile {

namespace {

// Messages take the form "--size 10x10: reason", and without the blank when there is no value, as
// in "--csv: reason". Being noreturn, it lets choiceOf, valueRead and readAbove end in a refusal
// without a return after it.
[[noreturn]] void refuse(const std::string& option, const std::string& value, const std::string& reason) {
  throw ProfileError(option + (value.empty() ? "" : " " + value) + ": " + reason);
}

// --levels read for either field, since --field may follow it: the levels
// or why they are refused.
struct LevelsReading {
  std::string text;
  // Each variant holds the levels or, as a string, the reason they do not read in that family of
  // units. A string is no error by itself: "5kV/m" fails as magnetic and as decibels and is still
  // good when --field names an electric field.
  std::variant<std::vector<double>, std::string> magnetic, electric, decibels;
};

// The command line as read so far, with the values that wait for a later
// option.
struct OptionReading {
  // While options are read, the source fields of the line (pole file, sections, sets, towers,
  // wires) hold just those given since the last --scenario; restoreSharedSources puts the shared
  // ones back after the last option.
  CommandLine line;
  ScenarioSources shared;  // the sources before the first --scenario
  std::vector<OptionValue<LimitValue>> limits;
  std::vector<OptionValue<LimitValue>> edgeLimits;
  std::optional<LevelsReading> levels;
  std::optional<std::string> unknownLimitOn;  // a word of --limit-on that is none
};

// What an option's value does to the reading.
using OptionReader = void (*)(OptionReading& reading, const std::string& value);

// The identity of an option apart from its spelling. The order here has no effect: rows are found
// by comparing ids, and getopt_long's return values come from positions in kOptions, not from
// these numbers.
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
  EdgeLimit,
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
  Title,
  ShowSection,
  VerticalScale,
  EdgesChart,
  BUnit,
  Clearance,
  // The electric field.
  Frequency,
  // Any cross-section.
  Section,
  WriteSection,
  ScaleAmps,
  // Grounded wires and conductor surfaces.
  EarthResistivity,
  Conductors,
  LineConstants,
  // The corona.
  Corona,
  Altitude,
  RiFrequency,
  Scenario,
  OptimisePhasing,
  FindClearance,
  // Lines in three dimensions.
  Towers,
  Wires,
  LineEnds,
  // Footprints in plan.
  Footprints,
  FootprintsCsv,
  // Loads over time.
  Loads,
  Above,
  TimeChart
};

// Counts `count` lengths typed in `unit`.
void noteLengths(CommandLine& line, LengthUnit unit, int count = 1) {
  // Two counters are enough to tell afterwards whether every length typed was in feet, on which
  // the default of --units rests: --from -50ft --to 50ft --step 1m leaves 3 typed and 2 in feet,
  // so not all were.
  line.lengthsTyped += count;
  if (unit == LengthUnit::Feet) {
    line.lengthsInFeet += count;
  }
}

// The length of an option, read and counted; a bare 0 has no unit to
// count.
LengthArgument lengthTaken(CommandLine& line, const std::string& option, const std::string& text) {
  // The count comes after the parse and goes by the text rather than the result, because the
  // parsed length of a bare 0 has a unit too although none was typed.
  LengthArgument length = lengthArgument(option, text);
  if (!isBareZero(text)) {
    noteLengths(line, length.typed.unit);
  }
  return length;
}

// A bare 0 of a pair in the unit of the other length.
void takeUnitOf(LengthArgument& zero, const LengthArgument& other) {
  // Both readings of the zero change, the one as typed and the one as asked, so that the two
  // agree. The unit alone is replaced: zero is the same length in each.
  zero.typed.unit = other.typed.unit;
  zero.asked.unit = other.asked.unit;
}

// "A,B" split at its one comma, or nothing.
std::optional<std::pair<std::string, std::string>> pairOf(const std::string& text) {
  // "1,2" gives "1" and "2"; "12" and "1,2,3" give nothing. The halves are not judged here: "1,"
  // gives an empty second half, which is left to the caller's reading of the lengths.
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
    // For --at the refusal is raised here and quotes the whole X,Y. For --row and the plan forms
    // of --from and --to the part goes on to lengthArgument, which is given the option and that
    // part alone.
    if (refusal && option == "--at") {
      refuse(option, text,
             refusal->starts_with("is not")
                 ? "X and Y must be lengths (a number, optionally followed by m, cm, mm, ft or in)"
                 : "\"" + part + "\" " + std::string(*refusal));
    }
    lengths.lengths[i] = lengthArgument(option, part);
  }
  for (std::size_t i = 0; i < 2; ++i) {
    const LengthArgument& other = lengths.lengths[1 - i];
    // In "0,50f" the 0 has no unit of its own and becomes 0 ft beside 50 ft, so the pair is in one
    // unit. With "0,0" neither side has a unit to give, and both stay as they were read.
    if (isBareZero(lengths.lengths[i].text) && !isBareZero(other.text)) {
      takeUnitOf(lengths.lengths[i], other);
    }
  }
  for (const LengthArgument& length : lengths.lengths) {
    // The test is on the text as typed, so a zero that has just taken its neighbour's unit still
    // does not count: "0,50f" adds one length, in feet.
    if (!isBareZero(length.text)) {
      noteLengths(line, length.typed.unit);
    }
  }
  return lengths;
}

// One of a few names, or a refusal that lists them.
template <class Value>
Value choiceOf(const std::string& option, const std::string& text,
               std::initializer_list<std::pair<std::string_view, Value>> choices, const std::string& expected) {
  // The comparison is exact, letter case included, so "M" is no match for "m". The loop returns on
  // a match, and refuse does not return, so no value is needed at the end.
  for (const auto& [name, value] : choices) {
    if (text == name) {
      return value;
    }
  }
  refuse(option, text, expected);
}

// A value read by one of option_values.h's readers, refused by its option.
template <class Read>
auto valueRead(const std::string& option, const std::string& text, Read read) {
  // The type of the result follows from what the reader returns, so one helper serves numbers,
  // limits and slot settings. The text is kept beside the value because later messages quote it,
  // as when combinedLimits refuses a second limit. Exceptions other than ProfileError pass through
  // unchanged.
  try {
    return OptionValue<decltype(read(text))>{text, read(text)};
  } catch (const ProfileError& refused) {
    refuse(option, text, refused.what());
  }
}

// --- The sources.

void readPole(OptionReading& reading, const std::string& value) {
  CommandLine& line = reading.line;
  line.poleFile = value;
  // The pole's place among the sections is the number of --section options before it: with
  // --section a --pole p --section b it is 1. value_or keeps a place already set, so an earlier
  // slot --set fixes it and a later --pole does not move it.
  line.poleAmongSections = line.poleAmongSections.value_or(line.sections.size());
}

void readSection(OptionReading& reading, const std::string& value) { reading.line.sections.push_back(value); }

void readTowers(OptionReading& reading, const std::string& value) { reading.line.towers.push_back(value); }

void readWires(OptionReading& reading, const std::string& value) { reading.line.wires.push_back(value); }

void readLineEnds(OptionReading& reading, const std::string& value) {
  reading.line.linesContinue =
      choiceOf<bool>("--line-ends", value, {{"end", false}, {"continue", true}}, "expected end or continue");
}

void readWriteSection(OptionReading& reading, const std::string& value) { reading.line.writeSection = value; }

// Whether a --set names a slot (a number before its dot), not a section's
// conductor by name or circuit.
bool setsASlot(const std::string& value) {
  const std::size_t dot = value.find('.');
  // npos is the largest size_t, so min picks whichever of the dot and the equals sign comes first,
  // and the whole text when neither is there. "7.amps=50" gives "7", a slot; "N1.amps=50" gives
  // "N1", a conductor or circuit; "7=50" also counts as a slot and gets slotSettingOf's refusal.
  const std::string target = value.substr(0, std::min(dot, value.find('=')));
  return !target.empty() && target.find_first_not_of("0123456789") == std::string::npos;
}

// The set itself is applied to the pole once it is read; its length's unit
// counts here. A setting of a section's conductor is applied to the
// conductors of the section files once they are read.
void readSet(OptionReading& reading, const std::string& value) {
  CommandLine& line = reading.line;
  if (!setsASlot(value)) {
    // conductorSettingOf can return nothing instead of a setting; the text then falls through to
    // slotSettingOf, whose checks decide what the user is told.
    if (std::optional<ConductorSetting> setting = valueRead("--set", value, conductorSettingOf).value) {
      line.conductorSets.push_back(std::move(*setting));
      return;
    }
  }
  // A slot setting fixes the pole's place among the sections just as --pole does, whichever of the
  // two comes first.
  line.poleAmongSections = line.poleAmongSections.value_or(line.sections.size());
  line.sets.push_back(valueRead("--set", value, slotSettingOf).value);
  if (const std::size_t equals = value.find('='); equals != std::string::npos) {
    const std::string field = value.substr(0, equals);
    const std::optional<TypedLength> typed = typedLengthOf(std::string_view(value).substr(equals + 1));
    // Of the slot's fields, arm and height are the two counted toward the unit shown; diameters
    // are not. "3.arm=12f" counts as one length in feet, and a text that typedLengthOf gives
    // nothing for is counted as meters.
    if ((field.ends_with(".arm") || field.ends_with(".height")) && !isBareZero(value.substr(equals + 1))) {
      noteLengths(line, typed ? typed->unit : LengthUnit::Meters);
    }
  }
}

// The sources (--pole, --section, --set) taken so far, taken out of the line.
ScenarioSources takeSources(CommandLine& line, std::string name) {
  // std::exchange empties each field as it reads it, so the next scenario starts from no sources.
  // The initialisers are positional: a source added to ScenarioSources must also be added here, in
  // restoreSharedSources and in the empty entry made by readScenario, or it would leak from one
  // scenario into the next.
  ScenarioSources sources{std::move(name),
                          std::exchange(line.poleFile, std::nullopt),
                          std::exchange(line.sections, {}),
                          std::exchange(line.poleAmongSections, std::nullopt),
                          std::exchange(line.sets, {}),
                          std::exchange(line.conductorSets, {}),
                          std::exchange(line.towers, {}),
                          std::exchange(line.wires, {})};
  return sources;
}

// --scenario NAME: the sources so far belong to the scenario before, or to
// all of them.
void readScenario(OptionReading& reading, const std::string& value) {
  CommandLine& line = reading.line;
  // Take --section a --scenario N1 --section b --scenario N2 --section c. At N1, a moves to
  // shared; at N2, b moves to the entry of N1; c stays in the line until restoreSharedSources
  // gives it to N2 and puts a back.
  if (line.scenarios.empty()) {
    reading.shared = takeSources(line, "");
  } else {
    line.scenarios.back() = takeSources(line, line.scenarios.back().name);
  }
  // The new entry has its name and nothing else until its sources are taken, at the next
  // --scenario or after the last option.
  line.scenarios.push_back(ScenarioSources{value, {}, {}, {}, {}, {}, {}, {}});
}

void readEarthResistivity(OptionReading& reading, const std::string& value) {
  try {
    reading.line.earthResistivityOhmM = earthResistivityOf(value);
  } catch (const ProfileError& refused) {
    // Named with its value even when that is empty, as "--earth-resistivity=".
    throw ProfileError("--earth-resistivity " + value + ": " + refused.what());
  }
}

void readScaleAmps(OptionReading& reading, const std::string& value) {
  reading.line.scaleAmps = valueRead("--scale-amps", value, currentFactorOf);
}

void readConductors(OptionReading& reading, const std::string& /*value*/) { reading.line.conductorReport = true; }

void readLineConstants(OptionReading& reading, const std::string& /*value*/) { reading.line.lineConstants = true; }

void readCorona(OptionReading& reading, const std::string& /*value*/) { reading.line.corona = true; }

// Not counted among the lengths that decide the unit shown: it is no
// length of the cross-section.
void readAltitude(OptionReading& reading, const std::string& value) {
  LengthArgument altitude = lengthArgument("--altitude", value);
  // The bounds are compared in meters whatever unit was typed: 20000ft is 6096 m and lies beyond
  // the 6000 m of the message. The line gets the altitude only after the test.
  const double meters = altitude.asked.in(Unit::Meters);
  if (!(meters >= kLowestAltitudeM && meters <= kHighestAltitudeM)) {
    refuse("--altitude", value, "expected an altitude from -500 m to 6000 m above sea level");
  }
  reading.line.altitude = std::move(altitude);
}

void readRiFrequency(OptionReading& reading, const std::string& value) {
  reading.line.riFrequency = valueRead("--ri-frequency", value, radioFrequencyOf);
}

void readOptimisePhasing(OptionReading& reading, const std::string& value) {
  // An empty name stands for the option given without a value, since readOneOption passes "" then,
  // and it means the magnetic field, as b does. The other spelling of the option shares this
  // reader, so a refusal names --optimise-phasing for both.
  reading.line.optimisePhasing = choiceOf<phasing::Objective>("--optimise-phasing", value,
                                                              {{"", phasing::Objective::Magnetic},
                                                               {"b", phasing::Objective::Magnetic},
                                                               {"e", phasing::Objective::Electric},
                                                               {"both", phasing::Objective::Both}},
                                                              "expected b, e or both");
}

void readFindClearance(OptionReading& reading, const std::string& value) {
  // Each use adds a circuit, as the option is repeatable. Whether such a circuit exists cannot be
  // told yet, because the section files are read later; an empty name can be refused at once.
  if (value.empty()) {
    refuse("--find-clearance", value, "expected the name of a circuit");
  }
  reading.line.findClearance.push_back(value);
}

void readFootprints(OptionReading& reading, const std::string& value) { reading.line.footprints = value; }

void readFootprintsCsv(OptionReading& reading, const std::string& value) { reading.line.footprintsCsv = value; }

// --- The points.

// X0,Y0 is a plan profile's end, a single length a lateral profile's.
void readFrom(OptionReading& reading, const std::string& value) {
  // The comma alone picks the form: "0,5" fills fromPlan and "5" fills from. --to makes the same
  // choice on its own, so whether the two ends are of one form is not compared in either reader.
  if (value.find(',') != std::string::npos) {
    reading.line.fromPlan = pairTaken(reading.line, "--from", value, "expected X or, in plan, X0,Y0");
    return;
  }
  reading.line.from = lengthTaken(reading.line, "--from", value);
}

void readTo(OptionReading& reading, const std::string& value) {
  if (value.find(',') != std::string::npos) {
    reading.line.toPlan = pairTaken(reading.line, "--to", value, "expected X or, in plan, X1,Y1");
    return;
  }
  reading.line.to = lengthTaken(reading.line, "--to", value);
}

void readStep(OptionReading& reading, const std::string& value) {
  reading.line.step = lengthTaken(reading.line, "--step", value);
}

void readHeight(OptionReading& reading, const std::string& value) {
  reading.line.height = lengthTaken(reading.line, "--height", value);
}

// X,Y,Z near lines in three dimensions: three lengths.
LengthTriple tripleTaken(CommandLine& line, const std::string& text) {
  LengthTriple triple{text, {}};
  std::size_t start = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t comma = text.find(',', start);
    const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // The first two parts must be followed by a comma and the third must not: for i of 0 or 1 the
    // test refuses a missing comma, for i of 2 one too many. lengthRefusal then judges the part
    // itself.
    if ((i < 2) == (comma == std::string::npos) || lengthRefusal(part)) {
      refuse("--at", text, "X, Y and Z must be lengths (a number, optionally followed by m, cm, mm, ft or in)");
    }
    triple.lengths[i] = lengthArgument("--at", part);
    // Unlike in pairTaken, a bare 0 keeps the unit it was read with; as there, it is left out of
    // the count.
    if (!isBareZero(part)) {
      noteLengths(line, triple.lengths[i].typed.unit);
    }
    // After the third part comma is npos and the sum wraps to 0, which is not used because the
    // loop ends there.
    start = comma + 1;
  }
  return triple;
}

void readAt(OptionReading& reading, const std::string& value) {
  // Two commas make a point in space, as "10,5,1m"; any other number goes to pairTaken, which
  // accepts one comma and refuses the rest with the example of X,Y. The two kinds of point are
  // kept in separate lists, so their order relative to each other is not recorded.
  if (std::count(value.begin(), value.end(), ',') == 2) {
    reading.line.atSpace.push_back(tripleTaken(reading.line, value));
    return;
  }
  reading.line.at.push_back(pairTaken(reading.line, "--at", value, "expected X,Y, for example 24.38,1 or 80f,6f"));
}

void readRow(OptionReading& reading, const std::string& value) {
  reading.line.row = pairTaken(reading.line, "--row", value, "expected X1,X2, for example -15,15 or -50f,50f");
}

void readRadius(OptionReading& reading, const std::string& value) {
  reading.line.radius = lengthTaken(reading.line, "--radius", value);
  // A radius of 0 passes. The field is already set when this refuses, but the refusal is kept by
  // readOneOption and ends the parse unless --help or --version was given.
  if (reading.line.radius->meters < 0) {
    refuse("--radius", value, "must not be negative");
  }
}

void readClearance(OptionReading& reading, const std::string& value) {
  reading.line.clearance = lengthTaken(reading.line, "--clearance", value);
}

void readGrid(OptionReading& reading, const std::string& value) {
  CommandLine& line = reading.line;
  line.pictures.grid = GridArgument{value, gridPoints(value)};
  // Each axis is three lengths in one unit.
  const PointSource& grid = line.pictures.grid->points;
  // Six lengths are counted for a grid, zeros included, since the count goes by axis and not by
  // part: a grid in feet on both axes adds 6 to either counter, one with a single axis in feet
  // adds 6 typed and 3 in feet.
  noteLengths(line, grid.gridColumns().unit, 3);
  noteLengths(line, grid.gridRows().unit, 3);
}

// --- The limits.

// Read at once; combined, and its level set at --frequency, after the last
// option.
void readLimit(OptionReading& reading, const std::string& value) {
  // Each reading keeps its own text, so that combinedLimits can name the one that repeats a field.
  // A bad value is refused under this option with its text, a clash of two good ones only after
  // the last option.
  reading.limits.push_back(valueRead("--limit", value, limitValueOf));
}

void readEdgeLimit(OptionReading& reading, const std::string& value) {
  reading.edgeLimits.push_back(valueRead("--edge-limit", value, limitValueOf));
}

void readFrequency(OptionReading& reading, const std::string& value) {
  // The field is not written without the option; resolveDependentValues puts kDefaultFrequencyHz
  // in the place of an unset one for the limits, without storing it.
  reading.line.frequencyHz = choiceOf<int>("--frequency", value, {{"50", 50}, {"60", 60}}, "expected 50 or 60");
}

// Given once for the quantity checked and, with --loads, once more for
// the statistic over time it is judged by. A word that is neither is
// refused after the last option, in the words of the run it is in.
void readLimitOn(OptionReading& reading, const std::string& value) {
  static constexpr std::array<std::pair<std::string_view, TimeStatistic>, 5> kStatisticWords{{
      {"mean", TimeStatistic::Mean},
      {"median", TimeStatistic::Median},
      {"p95", TimeStatistic::P95},
      {"p99", TimeStatistic::P99},
      {"time-max", TimeStatistic::Max},
  }};
  CommandLine& line = reading.line;
  // The table row is repeatable because two kinds of word share the option, so the check for a
  // repeat is made here, once per kind: --limit-on max --limit-on p95 is taken, --limit-on p95
  // --limit-on mean is refused at the second.
  for (const auto& [word, statistic] : kStatisticWords) {
    if (value == word) {
      if (line.limitStatistic) {
        refuse("--limit-on", value, "given more than once");
      }
      line.limitStatistic = statistic;
      return;
    }
  }
  if (value != "resultant" && value != "max") {
    // The first unknown word is the one kept, and nothing is thrown yet, because the words to
    // suggest depend on --loads, which may follow.
    if (!reading.unknownLimitOn) {
      reading.unknownLimitOn = value;
    }
    return;
  }
  if (line.limitOn) {
    refuse("--limit-on", value, "given more than once");
  }
  line.limitOn = value == "max" ? LimitOn::Max : LimitOn::Resultant;
}

void readLoads(OptionReading& reading, const std::string& value) {
  if (value.empty()) {
    refuse("--loads", value, "expected a file name");
  }
  reading.line.loads = value;
}

void readTimeChart(OptionReading& reading, const std::string& value) { reading.line.timeChart = value; }

// A level with its unit: mG (when none is given), uT or µT, kV/m or V/m.
void readAbove(OptionReading& reading, const std::string& value) {
  struct Suffix {
    std::string_view text;
    bool electric;
    double factor;  // to mG or kV/m
  };
  // The order matters. "5kV/m" also ends with "V/m", so the longer suffix stands first, and the
  // empty suffix matches any text, so it stands last and takes a plain number as mG.
  static constexpr std::array<Suffix, 6> kSuffixes{{{"kV/m", true, 1},
                                                    {"V/m", true, 1e-3},
                                                    {"mG", false, 1},
                                                    {"uT", false, kMilligaussPerMicrotesla},
                                                    {"\u00b5T", false, kMilligaussPerMicrotesla},
                                                    {"", false, 1}}};
  std::vector<AboveLevel>& levels = reading.line.above;
  for (const Suffix& suffix : kSuffixes) {
    if (!std::string_view(value).ends_with(suffix.text)) {
      continue;
    }
    const std::string number = value.substr(0, value.size() - suffix.text.size());
    double level = 0;
    // from_chars must use up the whole number, so "5 kV/m", whose number ends in a blank, is
    // refused. It also reads "inf" and "nan", which is why isfinite is tested. A level of 0 is
    // allowed.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), level);
    if (number.empty() || error != std::errc() || end != number.data() + number.size() || !std::isfinite(level) ||
        level < 0) {
      // The suffix matched but its number did not read, so no shorter suffix could help; leaving
      // the loop leads to the one refusal below.
      break;
    }
    // "500V/m" becomes 500 * 0.001 = 0.5 kV/m. The levels already stored for the same field are
    // counted before this one is added, so kMostAboveLevels of them fit, and the two fields are
    // counted apart.
    const double inUnit = level * suffix.factor;
    const auto sameField =
        std::count_if(levels.begin(), levels.end(), [&](const AboveLevel& l) { return l.electric == suffix.electric; });
    if (static_cast<std::size_t>(sameField) >= kMostAboveLevels) {
      refuse("--above", value, "at most " + std::to_string(kMostAboveLevels) + " levels of each field");
    }
    levels.push_back({value, suffix.electric, inUnit});
    return;
  }
  refuse("--above", value, "expected a level not below 0 in mG (100 or 100mG), uT or kV/m (5kV/m)");
}

void readCheck(OptionReading& reading, const std::string& /*value*/) { reading.line.check = true; }

// --- The output.

void readUnits(OptionReading& reading, const std::string& value) {
  reading.line.units = choiceOf<Unit>("--units", value, {{"m", Unit::Meters}, {"ft", Unit::Feet}}, "expected m or ft");
}

// --csv, --plot and --map: one form of output; --csv and --plot both name
// the rows' form, --map another.
void takeForm(CommandLine& line, OutputForm form, const std::string& option) {
  // Table is the value that means no other form was chosen yet. With --csv --map the form is Csv
  // when Map arrives, so the message on --map is used; it is used too when --map came first and
  // --csv follows.
  if (line.form != OutputForm::Table && line.form != form) {
    refuse(option, "",
           form == OutputForm::Map || line.form == OutputForm::Map ? "--map cannot be combined with --csv or --plot"
                                                                   : "--csv and --plot cannot be combined");
  }
  line.form = form;
}

void readCsv(OptionReading& reading, const std::string& /*value*/) { takeForm(reading.line, OutputForm::Csv, "--csv"); }

void readPlot(OptionReading& reading, const std::string& /*value*/) {
  takeForm(reading.line, OutputForm::Plot, "--plot");
}

void readMap(OptionReading& reading, const std::string& /*value*/) { takeForm(reading.line, OutputForm::Map, "--map"); }

// --- The pictures.

void readSvg(OptionReading& reading, const std::string& value) { reading.line.pictures.svg = value; }

void readPng(OptionReading& reading, const std::string& value) { reading.line.pictures.png = value; }

void readPdf(OptionReading& reading, const std::string& value) { reading.line.pictures.pdf = value; }

void readSize(OptionReading& reading, const std::string& value) {
  reading.line.pictures.size = valueRead("--size", value, pictureSizeOf);
}

void readDpi(OptionReading& reading, const std::string& value) {
  reading.line.pictures.dpi = valueRead("--dpi", value, dpiOf);
}

// Read for both fields at once; the one --field names is kept after the
// last option.
void readLevels(OptionReading& reading, const std::string& value) {
  LevelsReading levels{value, {}, {}, {}};
  // "1000V/m" reads as 1 kV/m in the electric family, while the other two families store a
  // refusal, V/m being no suffix of theirs; a plain "5" reads in all three.
  for (const LevelUnits units : {LevelUnits::Magnetic, LevelUnits::Electric, LevelUnits::Decibels}) {
    auto& read = units == LevelUnits::Electric   ? levels.electric
                 : units == LevelUnits::Decibels ? levels.decibels
                                                 : levels.magnetic;
    try {
      read = levelsOf(value, units);
    } catch (const ProfileError& refused) {
      // Catching here keeps a refusal in one family from stopping the option; it is thrown later
      // by resolveDependentValues, and only if that family is the one shown.
      read = std::string(refused.what());
    }
  }
  reading.levels = std::move(levels);
}

void readField(OptionReading& reading, const std::string& value) {
  // "both" is no entry of the field table, so it is caught before pictureFieldOf sees it and
  // leaves the field unset.
  reading.line.pictures.bothFields = value == "both";
  if (reading.line.pictures.bothFields) {
    return;
  }
  // The lambda turns the reference into a pointer, so that the OptionValue stored holds an
  // assignable value. It is never null, because pictureFieldOf throws when no field has the name.
  reading.line.pictures.field =
      valueRead("--field", value, [](const std::string& text) { return &pictureFieldOf(text); });
}

void readLog(OptionReading& reading, const std::string& /*value*/) { reading.line.pictures.logarithmic = true; }

void readTitle(OptionReading& reading, const std::string& value) {
  if (value.empty()) {
    refuse("--title", "", "the title is empty");
  }
  reading.line.pictures.title = value;
}

void readShowSection(OptionReading& reading, const std::string& /*value*/) { reading.line.pictures.showSection = true; }

void readVerticalScale(OptionReading& reading, const std::string& value) {
  reading.line.pictures.verticalScale = valueRead("--vertical-scale", value, verticalScaleOf);
}

void readEdgesChart(OptionReading& reading, const std::string& value) { reading.line.pictures.edgesChart = value; }

void readBUnit(OptionReading& reading, const std::string& value) {
  // The field is a flag, true for either spelling of microtesla; the letter case has to match, so
  // "mg" is refused.
  reading.line.microtesla =
      choiceOf<bool>("--b-unit", value, {{"mG", false}, {"uT", true}, {"µT", true}}, "expected mG or uT");
}

void readHelp(OptionReading& reading, const std::string& /*value*/) { reading.line.help = true; }

void readVersion(OptionReading& reading, const std::string& /*value*/) { reading.line.version = true; }

// Every option: its name, whether it takes a value and whether it may be
// given more than once, what reads its value, and its entry in --help
// (under its heading there, in the order of this table; an option shown in
// another's entry has none). An option that is not repeatable is refused
// the second time whatever its value. An option with an optional value
// takes it only as --name=VALUE. Two names of one id are two spellings of
// one option.
struct OptionRow {
  // Written without the leading dashes. longOptions hands this pointer to getopt_long, so it must
  // point to text that outlives the parse, as the literals of kOptions do.
  const char* name;
  // For an option with an optional value this is false and optionalValue true; longOptions looks
  // at optionalValue first.
  bool takesValue;
  // Lets an option come again without readOneOption refusing it; a reader that needs a narrower
  // rule, like readLimitOn, checks for itself.
  bool repeatable;
  OptionId id;
  // Called once for each time the option is accepted, with "" when it has no value. It may throw
  // ProfileError, which readOneOption keeps until the options are read.
  OptionReader read;
  HelpGroup group;
  // Printed as it stands, line ends and indentation included, so it must end with a line end
  // unless it is empty.
  std::string_view help;
  bool optionalValue = false;
};

// clang-format off
constexpr auto kOptions = std::to_array<OptionRow>({
    {"pole", true, false, OptionId::Pole, readPole, HelpGroup::Pole,
     R"(  --pole FILE             read conductors from FILE ("-": standard input), one
                            per line: SLOT PHASE AMPS ARM HEIGHT, optionally
                            followed by KV DIAMETER BUNDLE BUNDLE-DIAMETER
                            ("-" keeps a value, "#" starts a comment; slots 10
                            and 11 take "-" for PHASE and AMPS, slot 10 for
                            KV, slot 11 for all four)
)"},
    {"set", true, true, OptionId::Set, readSet, HelpGroup::Pole,
     R"(  --set SLOT.FIELD=VALUE  change one field of a slot; FIELD is phase, amps,
                          arm or height (slots 10 and 11: arm, height), or
                          for the electric field kv (the circuit's kV line to
                          line RMS, 0 grounded), diameter, bundle (the number
                          of subconductors) or bundle-diameter (slot 10: all
                          but kv; slot 11, shielded: none). Diameters are
                          lengths (see Points), at most 0.2 m (a bundle's
                          5 m); a distribution phase (7-9) is in whole
                          degrees. Repeatable, applied in order after --pole
  --set NAME.COLUMN=VALUE change a column of the section files' conductors:
                          the conductor named NAME, or every conductor of
                          the circuit NAME; COLUMN is a section file's
                          column as a header names it (amps, phase, kv,
                          x_ft, diameter_in, ...), VALUE read as its cell.
                          With --section, a slot's --set needs --pole
)"},
    {"from", true, false, OptionId::From, readFrom, HelpGroup::Points,
     R"(  --from X1 --to X2 --step DX   a lateral profile from X1 to X2 (any number
                          of points up to 2^53)
)"},
    {"to", true, false, OptionId::To, readTo, HelpGroup::Points, ""},
    {"step", true, false, OptionId::Step, readStep, HelpGroup::Points, ""},
    {"height", true, false, OptionId::Height, readHeight, HelpGroup::Points,
     R"(  --height Y              the height of the profile and of --row (default 1 m)
)"},
    {"at", true, true, OptionId::At, readAt, HelpGroup::Points,
     R"(  --at X,Y                one point; repeatable
  --at X,Y,Z              one point near lines in three dimensions (--towers,
                          --wires): X and Y in plan, Z its height; repeatable.
                          A plan grid is --grid at --height Z (default 1 m),
                          a plan profile --from X0,Y0 --to X1,Y1 --step D at
                          --height Z, its points by their distance along it
)"},
    {"row", true, false, OptionId::Row, readRow, HelpGroup::Points,
     R"(  --row X1,X2             the right-of-way edges: the summary gives the field
                          at each (at --height)
)"},
    {"radius", true, false, OptionId::Radius, readRadius, HelpGroup::Points,
     R"(  --radius R              a point within R of a pole conductor carrying
                          current is inside it (default 0.01 m), and of a
                          section conductor without a diameter; one with a
                          diameter, and any conductor for the electric field,
                          by its own radius
)"},
    {"units", true, false, OptionId::Units, readUnits, HelpGroup::Output,
     R"(  --units m|ft            the unit of every length shown (default: ft when
                          every length typed is in feet, else m)
)"},
    {"limit", true, true, OptionId::Limit, readLimit, HelpGroup::Limits,
     R"(  --limit public          ICNIRP 2010 general public, 200 uT and 250/f kV/m
                          (default)
  --limit occupational    ICNIRP 2010 occupational, 1000 uT and 500/f kV/m
                          (public is also icnirp-2010 or
                          icnirp-2010-public; occupational,
                          icnirp-2010-occupational)
  --limit icnirp-1998[-public]  ICNIRP 1998 general public, 5000/f uT (100 uT
                          at 50 Hz, 83.3 uT at 60 Hz) and 250/f kV/m (5 and
                          4.17 kV/m)
  --limit icnirp-1998-occupational  ICNIRP 1998 occupational, 25000/f uT (500
                          and 417 uT) and 500/f kV/m (10 and 8.33 kV/m)
  --limit ieee-c95.6[-public]  IEEE C95.6-2002 general public, 904 uT
                          (9.04 G) and 5 kV/m at 50 and 60 Hz
  --limit ieee-c95.6-controlled  IEEE C95.6-2002 controlled environment,
                          2710 uT and 20 kV/m at 50 and 60 Hz
  --limit VALUE           the magnetic limit with the unit mG, uT or µT
                          (250mG), or the electric one in kV/m or V/m (5kV/m);
                          the other field keeps the level's
)"},
    {"edge-limit", true, true, OptionId::EdgeLimit, readEdgeLimit, HelpGroup::Limits,
     R"(  --edge-limit VALUE      a limit at the --row edges only, beside --limit that
                          holds everywhere: a value of either field or a
                          named limit, as --limit takes them (200mG,
                          1.6kV/m); repeatable, one per field
)"},
    {"limit-on", true, true, OptionId::LimitOn, readLimitOn, HelpGroup::LimitChecks,
     R"(  --limit-on resultant|max  the field checked against the limit, for both
                          fields (default resultant)
  --limit-on mean|median|p95|p99|time-max  with --loads, given as well:
                          the statistic over time of that quantity that is
                          checked and named in the summary (default
                          time-max, the highest over time); with --loads a
                          lone max is refused, for it could mean either
)"},
    {"csv", false, false, OptionId::Csv, readCsv, HelpGroup::Output,
     R"(  --csv                   comma-separated values with a status column (the
                          electric columns are empty below the ground)
)"},
    {"plot", false, false, OptionId::Plot, readPlot, HelpGroup::Output,
     R"(  --plot                  a chart of the resultant and maximum field along X
)"},
    {"check", false, false, OptionId::Check, readCheck, HelpGroup::LimitChecks,
     R"(  --check                 end with status 3 when either field exceeds its
                          limit at any point or --row edge, or its
                          --edge-limit at an edge; the summary names every
                          stretch where it does. The points within
                          --clearance of a conductor's surface are not
                          judged; status 4 when no point was; refused
                          when no conductor carries a current or has a
                          voltage (without --loads): nothing to check
)"},
    // The cross-section map and the pictures.
    {"grid", true, false, OptionId::Grid, readGrid, HelpGroup::Pictures,
     R"(  --grid X1:X2:DX,Y1:Y2:DY  every point of a grid, X1 to X2 by DX across and
                          Y1 to Y2 by DY up (at most 25000000 points for
                          --map and --svg; any number for the table and --csv)
)"},
    {"map", false, false, OptionId::Map, readMap, HelpGroup::Pictures,
     R"(  --map                   the grid as a heat map in the terminal, with a legend
)"},
    {"svg", true, false, OptionId::Svg, readSvg, HelpGroup::Pictures,
     R"(  --svg FILE              an SVG picture: the contour map of a grid, or the
                            chart of a profile (only the summary goes to
                            standard output unless --csv, --plot or --map;
                            "-": the picture alone to standard output)
)"},
    {"png", true, false, OptionId::Png, readPng, HelpGroup::Pictures,
     R"(  --png FILE, --pdf FILE  the same picture as a PNG image or a PDF page; any
                            of the three may be given together (one of them
                            "-")
)"},
    {"pdf", true, false, OptionId::Pdf, readPdf, HelpGroup::Pictures, ""},
    {"size", true, false, OptionId::Size, readSize, HelpGroup::Pictures,
     R"(  --size WxH              the picture's size in pixels, 320x240 at least
                            (default 900x480 for a chart; 900 wide for a map,
                            as high as it needs)
)"},
    {"dpi", true, false, OptionId::Dpi, readDpi, HelpGroup::Pictures,
     R"(  --dpi N                 pixels per inch, 24 to 600 (default 96): a
                            PNG at --dpi 192 is twice as sharp with the same
                            layout; the PDF page is the size at this density
)"},
    {"levels", true, false, OptionId::Levels, readLevels, HelpGroup::Pictures,
     R"(  --levels L1,L2,...      the contour levels, in mG or each with mG, uT or µT
                            (for the electric field in kV/m or each with kV/m
                            or V/m, for the corona's in dB or each with dB or
                            dBA; default: a 1-2-5 series spanning the field,
                            for the corona's every 5 dB; at most 100 levels)
)"},
    {"field", true, false, OptionId::Field, readField, HelpGroup::Pictures,
     R"(  --field FIELD           the field the map and the pictures show: resultant
                          (default), max, or the electric field's e-resultant
                          or e-max (in kV/m, with its limit); a profile's
                          chart shows the resultant and maximum of that field,
                          or with both the magnetic and electric resultants
                          on two axes, their values written at the --row edges;
                          with --corona also an-l5, an-l50, an-bpa-l50,
                          an-bpa-l5, an-bpa-fair or ri (in dB, no limit; a
                          chart has the one curve)
                          with --loads a map may show a statistic over time
                          of the checked quantity: mean, median, p95, p99 or
                          time-max
)"},
    {"log", false, false, OptionId::Log, readLog, HelpGroup::Pictures,
     R"(  --log                   the profile chart on a logarithmic scale
)"},
    {"title", true, false, OptionId::Title, readTitle, HelpGroup::Pictures,
     R"(  --title TEXT            the title of the map and of every picture
                          (default: the field, the sources and the place;
                          a scenario's map begins with its name)
)"},
    {"show-section", false, false, OptionId::ShowSection, readShowSection, HelpGroup::Pictures,
     R"(  --show-section          the conductors sketched to scale above a profile's
                          chart, named, with what each carries
)"},
    {"vertical-scale", true, false, OptionId::VerticalScale, readVerticalScale, HelpGroup::Pictures,
     R"(  --vertical-scale K      a map's heights drawn K times as long as its
                          distances across (1 to 20, default 1), as the map
                          says, for a wide right of way
)"},
    {"edges-chart", true, false, OptionId::EdgesChart, readEdgesChart, HelpGroup::Pictures,
     R"(  --edges-chart FILE      with several --scenario and --row, the field of
                          --field at each edge as bars, a group per edge and a
                          bar per scenario, with the limit; PNG, PDF or SVG by
                          FILE's extension (.png, .pdf, .svg)
)"},
    {"b-unit", true, false, OptionId::BUnit, readBUnit, HelpGroup::Pictures,
     R"(  --b-unit mG|uT          the unit of the magnetic field in the map, the
                          pictures and the summary (default mG)
)"},
    {"clearance", true, false, OptionId::Clearance, readClearance, HelpGroup::LimitChecks,
     R"(  --clearance D           the summary and --check judge only the points at
                          least D from every conductor's surface (default
                          1 m), and count those left out; a grid's gives
                          apart the highest values at --height's 1 m
)"},
    {"help", false, false, OptionId::Help, readHelp, HelpGroup::Pictures,
     R"(  --help, --version
)"},
    {"version", false, false, OptionId::Version, readVersion, HelpGroup::Pictures, ""},
    // The electric field.
    {"frequency", true, false, OptionId::Frequency, readFrequency, HelpGroup::Limits,
     R"(  --frequency 50|60       the frequency f of the electric levels (default 60:
                          4.17 and 8.33 kV/m; 50: 5 and 10 kV/m)
)"},
    // Any cross-section.
    {"section", true, true, OptionId::Section, readSection, HelpGroup::Sections,
     R"(  --section FILE          read conductors from a section file ("-": standard
                            input); repeatable, each adding its conductors.
                            With --section the pole takes part only when
                            --pole is given, as one more source. Columns it
                            does not know are left (named in a warning);
                            cells may be separated by semicolons, with
                            decimal commas
)"},
    // Lines in three dimensions.
    {"towers", true, true, OptionId::Towers, readTowers, HelpGroup::Sections,
     R"(  --towers FILE           read lines in three dimensions from a tower file
                            (CSV, read as section files are): a row per
                            conductor per tower, columns line, tower, x, y,
                            rotation, conductor, offset, height, the
                            conductor's amps, phase, current_phase, kv,
                            diameter, bundle, bundle_diameter (on its first
                            tower), and sag or midspan_height of the span to
                            the next tower. A conductor is named LINE/NAME;
                            its current flows from the first tower to the
                            last. Repeatable, each adding its conductors.
                            With a voltage, the electric field too (ex, ey,
                            ez beside the resultant)
)"},
    {"wires", true, true, OptionId::Wires, readWires, HelpGroup::Sections,
     R"(  --wires FILE            read conductors drawn point by point (buses,
                            risers, a cable's route): a row per point, columns
                            name, x, y, z, the electrical columns on a wire's
                            first row, and sag of the span to the next point.
                            Repeatable, with --towers too
)"},
    {"line-ends", true, false, OptionId::LineEnds, readLineEnds, HelpGroup::Sections,
     R"(  --line-ends end|continue  a tower line's conductors end at its end towers
                            (default), or go on straight to infinity beyond
                            them, for a few spans of a long line
)"},
    {"write-section", true, false, OptionId::WriteSection, readWriteSection, HelpGroup::Sections,
     R"(  --write-section FILE    write every conductor in use (the pole's too, its
                            neutral with the current it carries) as a section
                            file, lengths in the unit of --units (feet: x_ft,
                            diameter_in); with no points, only that (-
                            writes it to standard output)
)"},
    // Every current scaled.
    {"scale-amps", true, false, OptionId::ScaleAmps, readScaleAmps, HelpGroup::Sections,
     R"(  --scale-amps F          multiply every given current by F (a load case:
                            average, peak, emergency); the induced currents
                            of grounded wires follow
)"},
    // Loads over time.
    {"loads", true, false, OptionId::Loads, readLoads, HelpGroup::Sections,
     R"(  --loads FILE            currents (and voltages) over time, a CSV with a
                            column time (ISO 8601 date and time, or hours),
                            then NAME (A), NAME_phase (degrees) and NAME_kv
                            for circuits and conductors of the sections (of
                            --towers and --wires: lines and LINE/CONDUCTOR,
                            each NAME_kv a charge solve of its own); each
                            point gets the time-weighted mean, median, p95,
                            p99 and maximum (and its time) of the checked
                            quantity, as columns NAME_mean ... NAME_max_time
)"},
    {"above", true, true, OptionId::Above, readAbove, HelpGroup::Sections,
     R"(  --above LEVEL           with --loads, the fraction of the time the field is
                            above LEVEL (mG, or with uT or kV/m), as column
                            NAME_above_LEVEL; repeatable, up to 4 per field
)"},
    {"time-chart", true, false, OptionId::TimeChart, readTimeChart, HelpGroup::Sections,
     R"(  --time-chart FILE       with --loads, a picture (PNG, PDF or SVG by the
                            extension): at --at points the field over time
                            and its duration curve; along a profile its mean,
                            p95 and maximum over time
)"},
    // Grounded wires and conductor surfaces.
    {"earth-resistivity", true, false, OptionId::EarthResistivity, readEarthResistivity, HelpGroup::GroundedWires,
     R"(  --earth-resistivity RHO the earth's resistivity in ohm-m (default 100), at
                            --frequency, for Carson's earth-return
                            impedances. They are taken to the first terms of
                            his series (the modified Carson equations: earth
                            resistance w mu0/8, return depth De =
                            658.9 sqrt(RHO/f) m), which hold for conductors
                            at heights and distances well below De/10 (850 m
                            at 100 ohm-m, 60 Hz). RHO is from 1 to 100000
                            ohm-m, the range in which they hold
)"},
    {"conductors", false, false, OptionId::Conductors, readConductors, HelpGroup::GroundedWires,
     R"(  --conductors            instead of points, one row per conductor: its name,
                            amps and phase as used (induced ones as solved),
                            and its surface gradients, maximum and average,
                            in kV/cm RMS from its charge (a bundle's by the
                            Markt-Mengele method), then the highest, RMS and
                            peak; with --csv as CSV. Near lines in three
                            dimensions the highest along each and where. A
                            conductor that carries no current (open, or a sheath bonded
                            single-point or cross-bonded) has the voltage
                            induced along it, induced_V_km and
                            induced_V_km_angle (induced_V_mi, per mile,
                            with --units ft)
)"},
    {"line-constants", false, false, OptionId::LineConstants, readLineConstants, HelpGroup::GroundedWires,
     R"(  --line-constants        instead of points, the line's constants per km (per
                            mile with --units ft) at --frequency: the series
                            impedance matrix (each conductor's resistance,
                            internal and external inductance by its gmr, and
                            Carson's earth return at --earth-resistivity in
                            the modified form, earth resistance w mu0/8 and
                            return depth De = 658.9 sqrt(RHO/f) m) and the
                            shunt admittance matrix (j w P^-1, P the
                            potential coefficients with the images in the
                            ground; none when a conductor lies below the
                            ground or is a cable), each with the grounded
                            wires (kv 0 with a resistance) and the sheaths
                            bonded at both ends eliminated by Kron's
                            reduction, so that the energised conductors'
                            phase matrices remain (a conductor that carries
                            no current is left out); a bundle is one phase.
                            Then for each circuit of three phases
                            its sequence matrices (rows and columns 0, 1, 2:
                            zero, positive, negative), a, b and c being the
                            phases whose angles are nearest 0, then 120
                            behind and 120 ahead of it, and the zero-sequence
                            mutual of each two circuits. With --csv as rows
                            quantity,row,column,real,imaginary,unit,circuit.
                            Energised conductors and grounded wires need
                            resistance_* and gmr (and above the ground a
                            diameter)
)"},
    // The corona of the energised conductors.
    {"corona", false, false, OptionId::Corona, readCorona, HelpGroup::GroundedWires,
     R"(  --corona                at every point, the audible noise and the radio
                            interference of the energised conductors (those
                            with a voltage; grounded wires take none), from
                            each bundle's maximum surface gradient g (kV/cm
                            RMS), n subconductors of diameter d (cm) on a
                            circle of D (cm), R (m) from the point to the
                            bundle's centre (logs to base 10), as columns
                            after the electric ones and in the summary:
                            an_l5_rain_dBA, an_l50_rain_dBA (EPRI, Transmission
                            Line Reference Book, 345 kV and Above): per phase
                            A5 = 20 log n + 44 log d - 665/g + K - 39.1 (n 1:
                            K 7.5; n 2: K 2.6), n >= 3: 20 log n + 44 log d -
                            665/g + 22.9 (n-1) d/D - 46.4; A50 = A5 - dA, dA =
                            14.2 gc/g - 8.2 (n <= 2) or 14.2 gc/g - 10.4 -
                            8 (n-1) d/D, gc = 24.4/d^0.24; L = 10 log sum
                            10^((A + 114.3 - 10 log R - 0.02 R)/10) dB(A).
                            an_bpa_l50_rain_dBA, an_bpa_l5_rain_dBA,
                            an_bpa_fair_dBA (BPA, Chartier and Stearns 1981):
                            PWL = -164.6 + 120 log g + 55 log deq (deq mm: d,
                            n >= 3: 0.59 n^0.48 d), L50 = 10 log sum
                            10^((PWL - 11.4 log R - 5.8)/10) + H/300, L5 =
                            L50 + 3.5, fair = L50 - 25. ri_fair_dB (CIGRE, dB
                            above 1 uV/m): per phase 3.5 g + 12 r - 33 log
                            (R/20) - 30 + 5 (1 - 2 (log 10f)^2), r = d/2, the
                            line's the highest phase's when it leads the next
                            by 3 dB or more, else their mean + 1.5. Fitted on
                            lines of 230-1500 kV and bundles of 1-16: outside,
                            a warning. Held where the electric field is;
                            refused when no conductor has a voltage. With
                            --conductors, each one's A5 and A50 (dB above
                            1 W/m). Not with --optimise-phasing or
                            --find-clearance
)"},
    {"altitude", true, false, OptionId::Altitude, readAltitude, HelpGroup::GroundedWires,
     R"(  --altitude H            the line's altitude above sea level, a length
                            from -500 m to 6000 m (default 0), for --corona:
                            above 300 m the g of the EPRI 665/g term is
                            multiplied by delta(300 m)/delta(H), the standard
                            atmosphere's relative air densities; the BPA
                            levels add H/300 dB (H in m) at every altitude
)"},
    {"ri-frequency", true, false, OptionId::RiFrequency, readRiFrequency, HelpGroup::GroundedWires,
     R"(  --ri-frequency F        the radio interference's frequency f in MHz, above
                            0 and at most 30 (default 0.5), for --corona
)"},
    // Scenarios compared on the same points.
    {"scenario", true, true, OptionId::Scenario, readScenario, HelpGroup::Scenarios,
     R"(  --scenario NAME         start a scenario: the --section, --pole and --set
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
)"},
    // The phasing of the circuits searched.
    {"optimise-phasing", false, false, OptionId::OptimisePhasing, readOptimisePhasing, HelpGroup::Phasing,
     R"(  --optimise-phasing[=b|e|both], --optimize-phasing[=b|e|both]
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
                            --conductors, --edge-limit or more than one
                            --scenario
)", true},
    {"optimize-phasing", false, false, OptionId::OptimisePhasing, readOptimisePhasing, HelpGroup::Phasing, "", true},
    // The least raise of circuits that keeps the field within its limits.
    {"find-clearance", true, true, OptionId::FindClearance, readFindClearance, HelpGroup::LimitChecks,
     R"(  --find-clearance CIRCUIT  instead of points, the least raise, to 1 cm and
                          up to 100 m, of every conductor of the circuit
                          (repeatable: the circuits named are raised
                          together) that brings the field at each --row
                          edge within its --edge-limit, or, without an
                          edge limit, every point of the run and the edges
                          within --limit; each centimetre is tried from 0
                          up, so it is the least even where the field does
                          not fall steadily with the raise. Shown with the
                          fields it gives at the edges (--csv: one row,
                          raise_m first, then each edge's values). With
                          --section, not with --grid, the pictures,
                          --conductors, --optimise-phasing or more than one
                          --scenario; with --check the status is 3 when
                          no raise suffices
)"},
    // Footprints in plan and the highest field within each.
    {"footprints", true, false, OptionId::Footprints, readFootprints, HelpGroup::Pictures,
     R"(  --footprints FILE       polygons in plan (a house, a yard) from a CSV file
                            with the columns name, x, y: a row per corner,
                            in order, each footprint's rows together
                            ("-": standard input). With a plan grid they are
                            drawn on its map, and the summary gives the
                            highest field within each and where, over the
                            grid's points inside it or on its edges and
                            points along its edges at the grid's step
)"},
    {"footprints-csv", true, false, OptionId::FootprintsCsv, readFootprintsCsv, HelpGroup::Pictures,
     R"(  --footprints-csv FILE   the same as CSV, a row per footprint: footprint,
                            quantity (resultant_mG, or max_mG with --limit-on
                            max), value (mG), x, y, z (in the unit of
                            --units), points (those judged within it; none:
                            the value and place are empty)
)"},
});
// clang-format on

// getopt_long hands back each long option as this plus its index, clear of
// every character a short option could be.
constexpr int kFirstLongValue = 256;

std::string optionName(const OptionRow& row) { return std::string("--") + row.name; }

// Finds the first row with the id. Since optimise-phasing stands before optimize-phasing, both
// give the index of the former, and so share one return value of getopt_long and one place in the
// seen flags.
std::size_t indexOf(OptionId id) {
  for (std::size_t i = 0; i < kOptions.size(); ++i) {
    if (kOptions[i].id == id) {
      return i;
    }
  }
  // Reached just for an id without a row, for which it would answer with the row of pole; hence
  // each OptionId needs a row in kOptions.
  return 0;
}

// Why getopt_long refused a word that is no option of ours.
[[noreturn]] void refuseUnknown(std::string_view word) {
  // The value is cut off first, so "--sc=5" is judged as "--sc"; without an equals sign find gives
  // npos and the whole word is kept.
  std::string_view name = word.substr(0, word.find('='));
  if (name.starts_with("--")) {
    std::string candidates;
    int count = 0;
    for (const OptionRow& row : kOptions) {
      // Does again the prefix search getopt_long made, to name what it found. "--sc" begins both
      // scale-amps and scenario, so the message reads "--sc: ambiguous: --scale-amps or --scenario
      // (see --help)". substr(2) drops the dashes, which the table's names do not have.
      if (std::string_view(row.name).starts_with(name.substr(2))) {
        candidates += (count++ == 0 ? "" : " or ") + optionName(row);
      }
    }
    if (count > 1) {
      refuse(std::string(name), "", "ambiguous: " + candidates + " (see --help)");
    }
  }
  refuse(std::string(name), "", "unknown option (see --help)");
}

// getopt_long's table of the options: both spellings of an option hand
// back its first one's value, so a prefix of both is not ambiguous.
std::vector<option> longOptions() {
  // The entries borrow their names from kOptions, and the vector itself must live as long as
  // getopt_long is being called with its data.
  std::vector<option> options;
  for (const OptionRow& row : kOptions) {
    // getopt_long takes an optional argument of a long option only in the form --name=VALUE, which
    // is why "--optimise-phasing e" leaves e as a word of its own.
    const int hasArgument = row.optionalValue ? optional_argument : row.takesValue ? required_argument : no_argument;
    // A null flag makes getopt_long return the value itself, here 256 plus the row's index: pole,
    // the first row, is 256 and set is 257.
    options.push_back({row.name, hasArgument, nullptr, kFirstLongValue + static_cast<int>(indexOf(row.id))});
  }
  // getopt_long finds the end of the table by this row of zeros.
  options.push_back({nullptr, 0, nullptr, 0});
  return options;
}

// The option getopt_long handed back, or the refusal of a word it could not
// take: a missing value, a value given to an option without one, a word
// that is no option.
const OptionRow& optionGot(int got, const std::vector<char*>& argv) {
  // -h is the one short option, from the h of "+:h", and is turned into the value of --help so
  // that both go the same way.
  if (got == 'h') {
    got = kFirstLongValue + static_cast<int>(indexOf(OptionId::Help));
  }
  // The colon comes back when a required value is missing. optopt then holds the option's value
  // from longOptions, from which the row and its name are found; "--pole" as the last word gives
  // "--pole: needs a value".
  if (got == ':') {
    const std::string name = optopt >= kFirstLongValue
                                 ? optionName(kOptions[static_cast<std::size_t>(optopt - kFirstLongValue)])
                                 : std::string("-") + static_cast<char>(optopt);
    refuse(name, "", "needs a value");
  }
  if (got == '?') {
    // optopt tells the cases of "?" apart. A long option given a value it does not take, as
    // "--csv=1", leaves its own value there; an unknown letter, as in "-x", leaves the letter; an
    // unknown or ambiguous long word leaves 0.
    if (optopt >= kFirstLongValue) {
      refuse(optionName(kOptions[static_cast<std::size_t>(optopt - kFirstLongValue)]), "", "takes no value");
    }
    if (optopt != 0) {
      refuse(std::string("-") + static_cast<char>(optopt), "", "unknown option (see --help)");
    }
    // getopt_long has already moved past the word it refused, so the word stands one before
    // optind.
    refuseUnknown(argv[static_cast<std::size_t>(optind - 1)]);
  }
  // What remains is a value of longOptions, so taking 256 off gives the row. For the second
  // spelling of an option it is the row of the first, whose reader and name are used.
  return kOptions[static_cast<std::size_t>(got - kFirstLongValue)];
}

// The sources before the first --scenario are every scenario's: they stay
// the line's own, and each scenario keeps those after it.
void restoreSharedSources(CommandLine& line, ScenarioSources& shared) {
  // This comes first: the line still holds the sources of the last scenario, which the assignments
  // below would overwrite. back() needs at least one scenario, which parseCommandLine checks
  // before the call.
  line.scenarios.back() = takeSources(line, line.scenarios.back().name);
  line.poleFile = std::move(shared.poleFile);
  line.sections = std::move(shared.sections);
  line.poleAmongSections = shared.poleAmongSections;
  line.sets = std::move(shared.sets);
  line.conductorSets = std::move(shared.conductorSets);
  line.towers = std::move(shared.towers);
  line.wires = std::move(shared.wires);
}

// The words as getopt_long takes them, the program's name first.
std::vector<char*> argumentVector(std::vector<std::string>& words) {
  // The pointers lead into the strings of words, so words must outlive the result and must not be
  // changed or grown while it is in use. The strings are taken as non-const because getopt_long's
  // argv is made of char*.
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  // Ends the list as the argv of main ends; it is not counted in argc, which is taken from words.
  argv.push_back(nullptr);
  return argv;
}

// A word left after the options: no option takes it.
[[noreturn]] void refuseUnexpected(const std::vector<std::string>& words, const OptionRow* bareOptional) {
  // optind indexes words as it does argv, both having the program's name first. For
  // "--optimise-phasing e" the word is e, and the message adds that the value is taken joined, as
  // --optimise-phasing=e. After a "--" the word was set apart from the option, so that hint is
  // left out.
  const std::string& word = words[static_cast<std::size_t>(optind)];
  // A value meant for an option whose value is optional, given apart.
  const bool meantAsValue = bareOptional != nullptr && words[static_cast<std::size_t>(optind) - 1] != "--";
  refuse(word, "",
         "unexpected argument (see --help)" +
             (meantAsValue ? "; " + optionName(*bareOptional) +
                                 " takes its value joined: " + optionName(*bareOptional) + "=" + word
                           : std::string()));
}

// After the last option: the limits combined at the frequency, the levels
// in the unit of the field shown.
void resolveDependentValues(OptionReading& reading) {
  CommandLine& line = reading.line;
  // By now line.loads is settled wherever --loads stood among the options, so the list of words
  // fits the run.
  if (reading.unknownLimitOn) {
    refuse(
        "--limit-on", *reading.unknownLimitOn,
        line.loads ? "expected resultant or max, and mean, median, p95, p99 or time-max" : "expected resultant or max");
  }
  try {
    // With no --limit the combined value has no field set and goes to exposureLimit as such, with
    // the default frequency when none was typed. A clash found by combinedLimits is reported under
    // the option's name alone, since its reason quotes the value.
    line.limit = exposureLimit(combinedLimits(reading.limits), line.frequencyHz.value_or(kDefaultFrequencyHz));
  } catch (const ProfileError& refused) {
    refuse("--limit", "", refused.what());
  }
  try {
    // Done the same way and at the same frequency, but in a list and under a name of its own, so a
    // value given to both options is no repeat.
    line.edgeLimit = edgeLimit(combinedLimits(reading.edgeLimits), line.frequencyHz.value_or(kDefaultFrequencyHz));
  } catch (const ProfileError& refused) {
    refuse("--edge-limit", "", refused.what());
  }
  if (reading.levels) {
    // Without --field, or with --field both, the default field decides the unit.
    const PictureField& field = line.pictures.field ? *line.pictures.field->value : defaultPictureField();
    // Corona is tested before electric, so a field marked as both would be read in decibels. For
    // --levels 5kV/m with --field e-max the electric reading is taken; with --field max the
    // magnetic one holds a reason, and that is what is thrown.
    const auto& levels = field.corona     ? reading.levels->decibels
                         : field.electric ? reading.levels->electric
                                          : reading.levels->magnetic;
    if (const std::string* reason = std::get_if<std::string>(&levels)) {
      refuse("--levels", reading.levels->text, *reason);
    }
    line.pictures.levels =
        OptionValue<std::vector<double>>{reading.levels->text, std::get<std::vector<double>>(levels)};
  }
}

// What reading the options leaves to be judged after them.
struct OptionsRead {
  std::optional<ProfileError> valueRefusal;  // the first value that did not read
  const OptionRow* bareOptional = nullptr;   // the last option, when its optional value was not given
};

// One option getopt_long handed back: refused when given twice and not
// repeatable, otherwise read, its value's refusal kept for later.
void readOneOption(OptionReading& reading, const OptionRow& row, std::array<bool, kOptions.size()>& seen,
                   OptionsRead& read) {
  // Looked up by id, so that optimise-phasing followed by optimize-phasing counts as the same
  // option given twice.
  const std::size_t index = indexOf(row.id);
  // optarg is null for an option without a value and for an optional one left out, and a string
  // must not be made from null; both give the reader an empty text.
  const std::string value = row.takesValue || (row.optionalValue && optarg != nullptr) ? std::string(optarg) : "";
  // Thrown at once, outside the try block, unlike a value's refusal: a forbidden repeat is refused
  // even when --help is among the words.
  if (seen[index] && !row.repeatable) {
    refuse(optionName(row), value, "given more than once");
  }
  seen[index] = true;
  // Set afresh at every option, so at the end it speaks of the last one alone. A stray word after
  // --optimise-phasing gets the hint, and one after --optimise-phasing --check does not.
  read.bareOptional = row.optionalValue && optarg == nullptr ? &row : nullptr;
  // Clearing the flag allows one --pole before the first --scenario and one after each; two within
  // one scenario are still refused. Other options that are not repeatable keep their flags and may
  // be given once for the whole command line.
  if (row.id == OptionId::Scenario) {
    // Each scenario may have a --pole of its own.
    seen[indexOf(OptionId::Pole)] = false;
  }
  // A value that does not read is refused once every option is known:
  // --help and --version answer whatever the other values are.
  try {
    row.read(reading, value);
  } catch (const ProfileError& refused) {
    // The first refusal wins, the one met first when reading the command line from left to right.
    // Later options are still read, so line.help and line.version get set wherever they stand.
    if (!read.valueRefusal) {
      read.valueRefusal = refused;
    }
  }
}

// Every option of `argv`, in order, up to the first word that is none.
OptionsRead readOptions(OptionReading& reading, int argc, const std::vector<char*>& argv) {
  const std::vector<option> options = longOptions();
  OptionsRead read;
  std::array<bool, kOptions.size()> seen{};
  // 0 makes getopt_long start afresh; "+" stops at the first word that is
  // not an option, ":" reports a missing value apart from an unknown option.
  optind = 0;
  // Stops getopt_long from printing messages of its own; the refusals are worded here and thrown
  // as a ProfileError.
  opterr = 0;
  // The result and the variables optarg, optopt and optind belong together and are overwritten by
  // the next call, so each option is handled fully before the next is fetched. They are shared by
  // the whole process, so two parses must not run at the same time.
  for (int got = 0; (got = getopt_long(argc, argv.data(), "+:h", options.data(), nullptr)) != -1;) {
    readOneOption(reading, optionGot(got, argv), seen, read);
  }
  return read;
}

}  // namespace

// The order of the checks sets which refusal the user sees. A stray word or an unknown option is
// refused whatever else was given; then --help or --version returns the line as read so far; then
// comes the first value that did not read; last the values that depend on several options. Moving
// the help test later would let a bad value hide the help.
CommandLine parseCommandLine(const std::vector<std::string>& args) {
  // getopt_long skips the first word as the program's name, so one is put before the arguments;
  // without it the first option would be ignored.
  std::vector<std::string> words{"quorvel-profile"};
  words.insert(words.end(), args.begin(), args.end());
  const std::vector<char*> argv = argumentVector(words);
  const int argc = static_cast<int>(words.size());

  OptionReading reading;
  CommandLine& line = reading.line;
  const OptionsRead read = readOptions(reading, argc, argv);
  // optind is where getopt_long stopped: equal to argc when no word is left over, otherwise the
  // index of the first word that no option took.
  if (optind < argc) {
    refuseUnexpected(words, read.bareOptional);
  }
  // Without a --scenario the sources are already in the line and reading.shared is empty;
  // restoring it then would wipe them.
  if (!line.scenarios.empty()) {
    restoreSharedSources(line, reading.shared);
  }
  // The limits and levels of the line returned here are not worked out yet, so a caller has to
  // look at help and version before it uses them.
  if (line.help || line.version) {
    return line;
  }
  // Comes before the dependent values are worked out, which would otherwise rest on an option that
  // was read in part or not at all.
  if (read.valueRefusal) {
    throw *read.valueRefusal;
  }
  resolveDependentValues(reading);
  return line;
}

// The names come with their dashes in the table's order, both spellings of the phasing option
// included, as rows and not ids are listed.
std::vector<std::string> optionNames() {
  std::vector<std::string> names;
  names.reserve(kOptions.size());
  for (const OptionRow& row : kOptions) {
    names.push_back(optionName(row));
  }
  return names;
}

// The rows with an empty text are passed on as well; helpText appends them without effect, so they
// need no filter.
std::vector<OptionHelp> optionHelp() {
  std::vector<OptionHelp> entries;
  entries.reserve(kOptions.size());
  for (const OptionRow& row : kOptions) {
    entries.push_back({row.group, row.help});
  }
  return entries;
}

// Reads the three texts by the same lengthArgument as the options and lets a lateral PointSource
// work out the points. One string is held for each point, so the memory needed grows with the
// range divided by the step. Whatever is thrown for a bad length reaches the caller directly, as
// nothing is caught here.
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

}  // namespace quorvel::profile
