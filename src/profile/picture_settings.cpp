/*
 * Turns the command line's requests for a map or an SVG picture into the run's picture settings,
 * and refuses by exception any combination that cannot be drawn. It reads the points and output
 * form already in the run, so both must be settled first. Field, levels, log scale and title are
 * then filled in that order, because levels are read in the field's units and the title names the
 * field. Level texts are split at commas and each piece is converted by itself.
 */
#include "profile/picture_settings.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <span>
#include <string_view>

#include "profile/profile_error.h"
#include "values/plain_value.h"

namespace quorvel::profile {

namespace {

// With an empty value the option stands alone, as in "--map: draws a grid"; otherwise the value
// follows it, as in "--svg out.svg: draws a grid".
[[noreturn]] void refuse(const std::string& option, const std::string& value, const std::string& reason) {
  throw ProfileError(option + (value.empty() ? "" : " " + value) + ": " + reason);
}

struct LevelUnit {
  std::string_view suffix;
  // What one of the unit is worth in the table's base unit: mG in the magnetic table, but kV/m in
  // the electric one.
  double milligauss;
};
constexpr std::array<LevelUnit, 3> kLevelUnits{
    {{"mG", 1}, {"uT", kMilligaussPerMicrotesla}, {"µT", kMilligaussPerMicrotesla}}};
// The electric field's levels, in kV/m; "kV/m" before "V/m".
constexpr std::array<LevelUnit, 2> kElectricLevelUnits{{{"kV/m", 1}, {"V/m", 0.001}}};

// Reads one level and returns it in mG, or in kV/m for an electric field. A bare number keeps the
// factor 1, while "500V/m" gives 500 * 0.001 = 0.5.
double levelOf(std::string_view text, bool electric) {
  double factor = 1;
  for (const LevelUnit& unit :
       electric ? std::span<const LevelUnit>(kElectricLevelUnits) : std::span<const LevelUnit>(kLevelUnits)) {
    // The text must be longer than the suffix, so a lone "mG" is judged whole instead of as an
    // empty number. The first match wins: were "V/m" tried first, "2kV/m" would leave "2k".
    if (text.size() > unit.suffix.size() && text.ends_with(unit.suffix)) {
      text.remove_suffix(unit.suffix.size());
      factor = unit.milligauss;
      break;
    }
  }
  const std::string quoted = "\"" + std::string(text) + "\" ";
  // This check has to come first, since the value is dereferenced below without a test.
  if (const std::optional<std::string_view> refusal = numberRefusal(text)) {
    throw ProfileError(quoted + std::string(*refusal) +
                       (electric ? " (levels of the electric field are numbers in kV/m, or with kV/m or V/m)"
                                 : " (levels are numbers in mG, or with mG, uT or µT)"));
  }
  const double level = *plainValue(text) * factor;
  // Written as a negation so that NaN is refused along with zero and negative levels; the second
  // test catches a product that overflowed.
  if (!(level > 0) || !std::isfinite(level)) {
    throw ProfileError(quoted + "is not a positive level");
  }
  return level;
}

std::string lengthText(double value, Unit unit) {
  char text[48];
  std::snprintf(text, sizeof text, "%.6g %s", value, unit == Unit::Feet ? "ft" : "m");
  return text;
}

// "default pole with 7.amps=300; heights 0 m to 30 m", "two-lines.csv;
// heights 0 m to 40 m".
std::string titleOf(const CommandLine& line, const ProfileRun& run) {
  std::string pole = line.poleFile ? (*line.poleFile == "-" ? std::string(kStandardInputName) : *line.poleFile)
                                   : std::string("default pole");
  for (std::size_t i = 0; i < line.sets.size(); ++i) {
    pole += (i == 0 ? " with " : ", ") + line.sets[i];
  }
  // Section files by their names, then the pole when it takes part.
  std::string sections;
  // Section files take the pole's place in the title, and its --set changes go with it unless the
  // pole is among the sections.
  for (const std::string& file : line.sections) {
    sections += (sections.empty() ? "" : ", ") + (file == "-" ? std::string(kStandardInputName) : file);
  }
  if (!sections.empty()) {
    pole = line.poleAmongSections ? sections + " and the " + pole : sections;
  }
  const PointSource& points = run.points;
  std::string place;
  if (points.isGrid()) {
    const GridAxis& rows = points.gridRows();
    place = "heights " + lengthText(rows.values.front().in(run.unit), run.unit) + " to " +
            lengthText(rows.values.back().in(run.unit), run.unit);
  } else {
    // Only a grid or a lateral profile gets this far, and a profile has a single height, so its
    // first point speaks for all.
    place = "height " + lengthText(points.at(0).y.in(run.unit), run.unit);
  }
  const std::string shown =
      points.isGrid() ? std::string(run.pictures.field->label) + " (" + std::string(run.pictures.field->unit) + ")"
                      : std::string("resultant and maximum field (mG)");
  return shown + ", " + pole + "; " + place;
}

}  // namespace

// Levels keep the order typed, and repeats stay. Empty pieces are not skipped: "1,,2" hands
// levelOf an empty text between the two numbers.
std::vector<double> levelsOf(const std::string& text, bool electric) {
  std::vector<double> levels;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    levels.push_back(
        levelOf(std::string_view(text).substr(start, comma == std::string::npos ? comma : comma - start), electric));
    if (comma == std::string::npos) {
      return levels;
    }
    // After a trailing comma this equals the text's length, a start that substr still accepts.
    start = comma + 1;
  }
}

void preparePictures(const CommandLine& line, ProfileRun& run) {
  const PictureRequest& asked = line.pictures;
  const bool grid = run.points.isGrid();
  const bool map = run.form == OutputForm::Map;
  if (map && !grid) {
    refuse("--map", "", "draws a grid: give --grid X1:X2:DX,Y1:Y2:DY");
  }
  if (asked.svg) {
    if (asked.svg->empty()) {
      refuse("--svg", "", "the file name is empty");
    }
    if (!grid && !run.points.isLateral()) {
      refuse("--svg", *asked.svg, "draws a grid (--grid) or a lateral profile (--from, --to, --step)");
    }
    // Compares the X values as solved in single precision, so a profile with one point, or with
    // steps too fine to tell apart, is refused.
    if (!grid && !run.points.spansX()) {
      refuse("--svg", *asked.svg, "the profile must lie at two or more distances X");
    }
    // Has to precede the change of form below: once Table has become Summary, this test would
    // refuse a plain --svg to standard output.
    if (*asked.svg == kStandardOutputName && run.form != OutputForm::Table) {
      refuse("--svg", *asked.svg, "standard output carries the picture: --csv, --plot and --map cannot be given too");
    }
    run.pictures.svgFile = asked.svg;
    // The picture replaces the table, even when it goes to a file; an explicitly chosen other form
    // is kept.
    if (run.form == OutputForm::Table) {
      run.form = OutputForm::Summary;
    }
  }
  const bool gridPicture = grid && (map || asked.svg);
  if ((map || (asked.svg && grid)) &&
      (run.points.gridColumns().values.size() < 2 || run.points.gridRows().values.size() < 2)) {
    refuse("--grid", *asked.grid, "a map needs two or more X and two or more Y");
  }
  if (asked.field) {
    if (!gridPicture) {
      refuse("--field", *asked.field, "applies to --map and to --svg of a --grid");
    }
    run.pictures.field = pictureFieldNamed(*asked.field);
    if (run.pictures.field == nullptr) {
      refuse("--field", *asked.field, "expected " + pictureFieldChoices());
    }
  }
  // Without --field the run must already point to a default field, because its electric flag is
  // read here to choose the units.
  if (asked.levels) {
    if (!gridPicture) {
      refuse("--levels", *asked.levels, "applies to --map and to --svg of a --grid");
    }
    try {
      run.pictures.levels = levelsOf(*asked.levels, run.pictures.field->electric);
    } catch (const ProfileError& refused) {
      // Thrown again so that the message names the option and the whole list, not just the piece
      // that failed.
      refuse("--levels", *asked.levels, refused.what());
    }
  }
  if (asked.logarithmic) {
    if (!asked.svg || grid) {
      refuse("--log", "", "applies to the chart of a profile (--svg with --from, --to, --step)");
    }
    run.pictures.logarithmic = true;
  }
  if (map || asked.svg) {
    run.pictures.title = titleOf(line, run);
  }
}

}  // namespace quorvel::profile
