#include "plan/picture_settings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "points/grid_points.h"
#include "points/profile_error.h"
#include "values/number_text.h"
#include "values/plain_value.h"

namespace quorvel::profile {

namespace {

[[noreturn]] void refuse(const std::string& option, const std::string& value, const std::string& reason) {
  throw ProfileError(option + (value.empty() ? "" : " " + value) + ": " + reason);
}

struct LevelUnit {
  std::string_view suffix;
  double milligauss;
};
constexpr std::array<LevelUnit, 3> kLevelUnits{
    {{"mG", 1}, {"uT", kMilligaussPerMicrotesla}, {"µT", kMilligaussPerMicrotesla}}};
// The electric field's levels, in kV/m; "kV/m" before "V/m".
constexpr std::array<LevelUnit, 2> kElectricLevelUnits{{{"kV/m", 1}, {"V/m", 0.001}}};

double levelOf(std::string_view text, bool electric) {
  double factor = 1;
  for (const LevelUnit& unit :
       electric ? std::span<const LevelUnit>(kElectricLevelUnits) : std::span<const LevelUnit>(kLevelUnits)) {
    if (text.size() > unit.suffix.size() && text.ends_with(unit.suffix)) {
      text.remove_suffix(unit.suffix.size());
      factor = unit.milligauss;
      break;
    }
  }
  const std::string quoted = "\"" + std::string(text) + "\" ";
  if (const std::optional<std::string_view> refusal = numberRefusal(text)) {
    throw ProfileError(quoted + std::string(*refusal) +
                       (electric ? " (levels of the electric field are numbers in kV/m, or with kV/m or V/m)"
                                 : " (levels are numbers in mG, or with mG, uT or µT)"));
  }
  const double level = *plainValue(text) * factor;
  if (!(level > 0) || !std::isfinite(level)) {
    throw ProfileError(quoted + "is not a positive level");
  }
  return level;
}

// A length as a person writes it: at most two decimals, none that are zero
// ("1 m", "3.28 ft", "0.25 m").
std::string lengthText(double value, Unit unit) {
  char text[48];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string number = text;
  while (number.find('.') != std::string::npos && (number.back() == '0' || number.back() == '.')) {
    number.pop_back();
  }
  if (number == "-0") {
    number = "0";
  }
  return number + (unit == Unit::Feet ? " ft" : " m");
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

// "resultant (mG), pole.txt with 7.amps=300; heights 0 m to 30 m", or
// "resultant (mG), two-lines.csv; heights 0 m to 40 m".
std::string titleOf(const CommandLine& line, const ProfileRun& run) {
  std::string pole = line.poleFile
                         ? (*line.poleFile == "-" ? std::string(kStandardInputName) : baseName(*line.poleFile))
                         : std::string("default pole");
  for (std::size_t i = 0; i < line.sets.size(); ++i) {
    pole += (i == 0 ? " with " : ", ") + line.sets[i];
  }
  // Section files by their base names, then the pole when it takes part.
  std::string sections;
  for (const std::string& file : line.sections) {
    sections += (sections.empty() ? "" : ", ") + (file == "-" ? std::string(kStandardInputName) : baseName(file));
  }
  if (!sections.empty()) {
    pole = line.poleAmongSections ? sections + " and the " + pole : sections;
  }
  const PointSource& points = run.points;
  std::string place;
  if (points.isGrid()) {
    const GridAxis& rows = points.gridRows();
    place = "heights " + lengthText(rows.value(0).in(run.unit), run.unit) + " to " +
            lengthText(rows.value(rows.size() - 1).in(run.unit), run.unit);
  } else {
    place = "height " + lengthText(points.at(0).y.in(run.unit), run.unit);
  }
  const PictureField& field = *run.pictures.field;
  const std::string unit = field.electric ? std::string(field.unit) : run.microtesla ? "µT" : "mG";
  const std::string shown = points.isGrid()  ? std::string(field.label)
                            : field.electric ? std::string("electric field, resultant and maximum")
                                             : std::string("magnetic field, resultant and maximum");
  return shown + " (" + unit + "), " + pole + "; " + place;
}

// The smallest picture that still has room for its legend and axes, and
// the largest a PNG may be made.
constexpr int kLeastWidth = 320;
constexpr int kLeastHeight = 240;
constexpr int kMostPixels = 10000;

// --size WxH: two whole numbers of pixels.
std::array<int, 2> sizeOf(const std::string& text) {
  const std::size_t cross = text.find('x');
  std::array<int, 2> size{};
  for (int k = 0; k < 2; ++k) {
    const std::string part = cross == std::string::npos ? std::string()
                             : k == 0                   ? text.substr(0, cross)
                                                        : text.substr(cross + 1);
    const bool digits = !part.empty() && part.size() <= 5 &&
                        std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    const int value = digits ? std::stoi(part) : 0;
    const int least = k == 0 ? kLeastWidth : kLeastHeight;
    if (value < least || value > kMostPixels) {
      refuse("--size", text,
             formatted("expected WIDTHxHEIGHT in pixels, %d to %d across and %d to %d up (900x480)", kLeastWidth,
                       kMostPixels, kLeastHeight, kMostPixels));
    }
    size[static_cast<std::size_t>(k)] = value;
  }
  return size;
}

double dpiOf(const std::string& text) {
  const std::optional<double> value = numberRefusal(text) ? std::nullopt : plainValue(text);
  // At 600 the default chart's PNG is 5625 pixels across.
  if (!value || !(*value >= 24 && *value <= 600)) {
    refuse("--dpi", text, "expected pixels per inch from 24 to 600 (96, 192, 300)");
  }
  return *value;
}

}  // namespace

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
    if (levels.size() == kMostLevels) {
      throw ProfileError("more than " + std::to_string(kMostLevels) + " levels");
    }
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
  const std::array<std::pair<const std::optional<std::string>*, PictureTarget>, 3> files{{
      {&asked.svg, {PictureFormat::svg, "--svg", ""}},
      {&asked.png, {PictureFormat::png, "--png", ""}},
      {&asked.pdf, {PictureFormat::pdf, "--pdf", ""}},
  }};
  for (const auto& [path, target] : files) {
    if (!*path) {
      continue;
    }
    if ((*path)->empty()) {
      refuse(target.option, "", "the file name is empty");
    }
    if (!grid && !run.points.isLateral()) {
      refuse(target.option, **path, "draws a grid (--grid) or a lateral profile (--from, --to, --step)");
    }
    if (!grid && !run.points.spansX()) {
      refuse(target.option, **path, "the profile must lie at two or more distances X");
    }
    if (**path == kStandardOutputName && run.form != OutputForm::Table) {
      refuse(target.option, **path, "standard output carries the picture: --csv, --plot and --map cannot be given too");
    }
    if (**path == kStandardOutputName &&
        std::any_of(run.pictures.files.begin(), run.pictures.files.end(),
                    [](const PictureTarget& t) { return t.path == kStandardOutputName; })) {
      refuse(target.option, **path, "standard output carries one picture only");
    }
    run.pictures.files.push_back({target.format, target.option, **path});
  }
  const bool pictureFiles = !run.pictures.files.empty();
  if (pictureFiles && run.form == OutputForm::Table) {
    run.form = OutputForm::Summary;
  }
  if (asked.size) {
    if (!pictureFiles) {
      refuse("--size", *asked.size, "applies to --svg, --png and --pdf");
    }
    run.pictures.size = sizeOf(*asked.size);
  }
  if (asked.dpi) {
    if (!pictureFiles) {
      refuse("--dpi", *asked.dpi, "applies to --svg, --png and --pdf");
    }
    run.pictures.dpi = dpiOf(*asked.dpi);
  }
  const bool gridPicture = grid && (map || pictureFiles);
  if (gridPicture && (run.points.gridColumns().size() < 2 || run.points.gridRows().size() < 2)) {
    refuse("--grid", asked.grid->text, "a map needs two or more X and two or more Y");
  }
  if (gridPicture && run.points.size() > kMostGridPoints) {
    refuse("--grid", asked.grid->text,
           "a map or a picture holds at most " + std::to_string(kMostGridPoints) +
               " points (--csv and the table take any number)");
  }
  if (asked.field) {
    if (!gridPicture && !pictureFiles) {
      refuse("--field", *asked.field, "applies to --map and to the pictures (--svg, --png, --pdf)");
    }
    run.pictures.field = pictureFieldNamed(*asked.field);
    if (run.pictures.field == nullptr) {
      refuse("--field", *asked.field, "expected " + pictureFieldChoices());
    }
  }
  if (asked.levels) {
    if (!gridPicture) {
      refuse("--levels", *asked.levels, "applies to --map and to the pictures of a --grid");
    }
    try {
      run.pictures.levels = levelsOf(*asked.levels, run.pictures.field->electric);
    } catch (const ProfileError& refused) {
      refuse("--levels", *asked.levels, refused.what());
    }
  }
  if (asked.logarithmic) {
    if (!pictureFiles || grid) {
      refuse("--log", "", "applies to the chart of a profile (--svg, --png or --pdf with --from, --to, --step)");
    }
    run.pictures.logarithmic = true;
  }
  run.microtesla = line.microtesla.value_or(false);
  if (map || pictureFiles) {
    run.pictures.title = titleOf(line, run);
  }
}

}  // namespace quorvel::profile
