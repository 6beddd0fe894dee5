/*
 * Checks the requested maps, charts and picture files against a run and records the accepted
 * settings in run.pictures. preparePictures drives the steps, and their order matters: the picture
 * files are taken first, because the later checks of size, field, levels and figures look at
 * run.pictures.files to see whether an option applies. The title comes last, since its wording
 * depends on the field settings chosen before it. A setting that does not apply is refused with a
 * ProfileError instead of being ignored. The run's points, output form and right-of-way edges must
 * be set beforehand.
 */
#include "plan/picture_settings.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>

#include "points/grid_points.h"
#include "values/profile_error.h"

namespace quorvel::profile {

namespace {

// An empty value drops out together with its space: "--dpi" with "300" opens the message with
// "--dpi 300: ", and "--log" with no value opens it with "--log: ".
[[noreturn]] void refuse(const std::string& option, const std::string& value, const std::string& reason) {
  throw ProfileError(option + (value.empty() ? "" : " " + value) + ": " + reason);
}

// A length as a person writes it: at most two decimals, none that are zero
// ("1 m", "3.28 ft", "0.25 m").
std::string lengthText(double value, Unit unit) {
  char text[48];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string number = text;
  // Trimming stops once the point itself is gone, which protects the zeros of whole numbers:
  // "10.00" shrinks to "10." and then "10", not "1". "0.50" becomes "0.5", and "3.28" stays as it
  // is.
  while (number.find('.') != std::string::npos && (number.back() == '0' || number.back() == '.')) {
    number.pop_back();
  }
  // A small negative length such as -0.001 prints as "-0.00" and is trimmed to "-0".
  if (number == "-0") {
    number = "0";
  }
  return number + (unit == Unit::Feet ? " ft" : " m");
}

// "magnetic field, resultant (mG), pole.txt with 7.amps=300; heights 0 m
// to 30 m", or "electric field (kV/m), two-lines.csv; heights 0 m to 40 m".
std::string titleOf(std::string_view sources, const ProfileRun& run) {
  const PointSource& points = run.points;
  std::string place;
  if (points.isSpace()) {
    // In plan, at one height (or at the points' own heights).
    const AskedPoint first = points.at(0);
    place = first.z ? "height " + lengthText(first.z->in(run.unit), run.unit) : std::string();
    if (points.isGrid()) {
      // Over lines in three dimensions the grid's rows run along plan y, not height, so their
      // first and last values are named as y and the single height follows.
      place = "plan y " + lengthText(points.gridRows().value(0).in(run.unit), run.unit) + " to " +
              lengthText(points.gridRows().value(points.gridRows().size() - 1).in(run.unit), run.unit) + ", " + place;
    }
  } else if (points.isGrid()) {
    const GridAxis& rows = points.gridRows();
    place = "heights " + lengthText(rows.value(0).in(run.unit), run.unit) + " to " +
            lengthText(rows.value(rows.size() - 1).in(run.unit), run.unit);
  } else {
    // The first point's height stands for the whole profile, as a lateral profile is built with
    // one height for its points.
    place = "height " + lengthText(points.at(0).y.in(run.unit), run.unit);
  }
  const PictureField& field = *run.pictures.field;
  // An electric field brings its own unit; a magnetic one follows the run's choice of microtesla
  // or milligauss.
  const std::string unit = field.electric ? std::string(field.unit) : run.microtesla ? "µT" : "mG";
  const std::string shown = points.isGrid()  ? std::string(field.titled)
                            : field.electric ? std::string("electric field, resultant and maximum")
                                             : std::string("magnetic field, resultant and maximum");
  // With both fields the title names the two units itself, so the single-field wording worked out
  // above is not used.
  if (run.pictures.bothFields) {
    return "magnetic (" + std::string(run.microtesla ? "µT" : "mG") + ") and electric (kV/m) field, resultant, " +
           std::string(sources) + "; " + place;
  }
  return shown + " (" + unit + "), " + std::string(sources) + "; " + place;
}

// The picture files of --svg, --png and --pdf, each checked against the
// points and standard output.
void takePictureFiles(const PictureRequest& asked, ProfileRun& run) {
  const bool grid = run.points.isGrid();
  const std::array<std::pair<const std::optional<std::string>*, PictureTarget>, 3> files{{
      {&asked.svg, {PictureFormat::svg, "--svg", ""}},
      {&asked.png, {PictureFormat::png, "--png", ""}},
      {&asked.pdf, {PictureFormat::pdf, "--pdf", ""}},
  }};
  // Files are taken in the order svg, png, pdf, and each accepted one is appended at once, so the
  // standard output check below sees those before it.
  for (const auto& [path, target] : files) {
    if (!*path) {
      continue;
    }
    if ((*path)->empty()) {
      refuse(target.option, "", "the file name is empty");
    }
    if (!grid && !run.points.isLateral() && !run.points.isPlanProfile()) {
      refuse(target.option, **path, "draws a grid (--grid) or a lateral profile (--from, --to, --step)");
    }
    // A profile in plan can run along Y at a single X, which leaves the chart no width to draw
    // across.
    if (!grid && !run.points.spansX()) {
      refuse(target.option, **path, "the profile must lie at two or more distances X");
    }
    // This relies on the form still being Table: preparePictures changes it to Summary only after
    // all the files are taken, and an earlier change would refuse every picture sent to standard
    // output.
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
}

// --size and --dpi, which apply to the picture files and --edges-chart.
void takePictureSize(const PictureRequest& asked, ProfileRun& run) {
  // The edges chart is looked up in the request because takeReportFigures, which records it in the
  // run, comes later.
  const bool pictureFiles = !run.pictures.files.empty() || asked.edgesChart;
  if (asked.size) {
    if (!pictureFiles) {
      refuse("--size", asked.size->text, "applies to --svg, --png, --pdf and --edges-chart");
    }
    run.pictures.size = asked.size->value;
  }
  if (asked.dpi) {
    if (!pictureFiles) {
      refuse("--dpi", asked.dpi->text, "applies to --svg, --png, --pdf and --edges-chart");
    }
    run.pictures.dpi = asked.dpi->value;
  }
}

// A map or a picture of a grid holds a value for each point.
void checkGridPicture(const PictureRequest& asked, const ProfileRun& run) {
  // A grid of 5 columns and 1 row is refused here. The messages read asked.grid, so this must be
  // called only when the points come from --grid.
  if (run.points.gridColumns().size() < 2 || run.points.gridRows().size() < 2) {
    refuse("--grid", asked.grid->text, "a map needs two or more X and two or more Y");
  }
  // Exactly kMostGridPoints points still pass. The limit binds only when a map or picture is
  // drawn, since preparePictures skips this check otherwise.
  if (run.points.size() > kMostGridPoints) {
    refuse("--grid", asked.grid->text,
           "a map or a picture holds at most " + std::to_string(kMostGridPoints) +
               " points (--csv and the table take any number)");
  }
}

// --field, --levels and --log, each where it applies.
void takeWhatIsDrawn(const PictureRequest& asked, bool gridPicture, ProfileRun& run) {
  // Only --svg, --png and --pdf count here: an --edges-chart on its own does not make --field or
  // --log apply.
  const bool pictureFiles = !run.pictures.files.empty();
  if (asked.field) {
    // A --map without picture files passes through gridPicture, and a profile chart passes through
    // pictureFiles.
    if (!gridPicture && !pictureFiles) {
      refuse("--field", asked.field->text, "applies to --map and to the pictures (--svg, --png, --pdf)");
    }
    run.pictures.field = asked.field->value;
  }
  if (asked.levels) {
    if (!gridPicture) {
      refuse("--levels", asked.levels->text, "applies to --map and to the pictures of a --grid");
    }
    run.pictures.levels = asked.levels->value;
  }
  if (asked.logarithmic) {
    if (!pictureFiles || run.points.isGrid()) {
      refuse("--log", "", "applies to the chart of a profile (--svg, --png or --pdf with --from, --to, --step)");
    }
    run.pictures.logarithmic = true;
  }
}

// The picture format a file's extension names, or nothing.
std::optional<PictureFormat> formatByExtension(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::string extension = dot == std::string::npos ? "" : path.substr(dot + 1);
  for (const auto& [name, format] : {std::pair{"png", PictureFormat::png}, std::pair{"pdf", PictureFormat::pdf},
                                     std::pair{"svg", PictureFormat::svg}}) {
    if (extension == name) {
      return format;
    }
  }
  return std::nullopt;
}

// --field both, --show-section, --vertical-scale and --edges-chart, each
// where it applies (--edges-chart's scenarios are checked with them).
void takeReportFigures(const PictureRequest& asked, ProfileRun& run) {
  // The files were already checked against the points, so a file without a grid means the chart of
  // a profile.
  const bool profileChart = !run.pictures.files.empty() && !run.points.isGrid();
  if (asked.bothFields) {
    if (!profileChart) {
      refuse("--field", "both", "draws the chart of a profile (--svg, --png or --pdf with --from, --to, --step)");
    }
    if (asked.logarithmic) {
      refuse("--field", "both", "the chart of both fields has linear axes: --log cannot be given too");
    }
    run.pictures.bothFields = true;
  }
  if (asked.showSection) {
    if (!profileChart) {
      refuse("--show-section", "", "sketches the section above the chart of a profile (--svg, --png or --pdf)");
    }
    run.pictures.showSection = true;
  }
  if (asked.verticalScale) {
    // A --map alone is not enough, because the scale needs a picture file to act on.
    if (!run.points.isGrid() || run.pictures.files.empty()) {
      refuse("--vertical-scale", asked.verticalScale->text, "applies to the pictures of a --grid");
    }
    run.pictures.verticalScale = asked.verticalScale->value;
  }
  if (asked.edgesChart) {
    const std::string& path = *asked.edgesChart;
    if (path.empty()) {
      refuse("--edges-chart", "", "the file name is empty");
    }
    if (!run.row) {
      refuse("--edges-chart", path, "draws the fields at the right-of-way edges: give --row X1,X2");
    }
    const std::optional<PictureFormat> format = formatByExtension(path);
    if (!format) {
      refuse("--edges-chart", path, "expected a file name ending in .png, .pdf or .svg");
    }
    // The chart is kept apart from run.pictures.files, so the checks on the run's points and
    // output form do not touch it, and alone it leaves the Table form in place.
    run.pictures.edgesChart = PictureTarget{*format, "--edges-chart", path};
  }
}

}  // namespace

void preparePictures(const PictureRequest& asked, std::string_view sources, ProfileRun& run) {
  const bool grid = run.points.isGrid();
  const bool map = run.form == OutputForm::Map;
  if (map && !grid) {
    refuse("--map", "", "draws a grid: give --grid X1:X2:DX,Y1:Y2:DY");
  }
  takePictureFiles(asked, run);
  const bool pictureFiles = !run.pictures.files.empty();
  if (pictureFiles && run.form == OutputForm::Table) {
    run.form = OutputForm::Summary;
  }
  takePictureSize(asked, run);
  // A grid shown only as a table or CSV draws nothing, so it skips the size limits and cannot take
  // --levels.
  const bool gridPicture = grid && (map || pictureFiles);
  if (gridPicture) {
    checkGridPicture(asked, run);
  }
  takeWhatIsDrawn(asked, gridPicture, run);
  takeReportFigures(asked, run);
  const bool edgesChart = run.pictures.edgesChart.has_value();
  if (asked.title && !map && !pictureFiles && !edgesChart) {
    refuse("--title", *asked.title, "applies to --map and to the pictures (--svg, --png, --pdf, --edges-chart)");
  }
  // The title is built only when something will be drawn. titleGiven keeps a typed title
  // distinguishable from one composed here.
  if (map || pictureFiles || edgesChart) {
    run.pictures.title = asked.title ? *asked.title : titleOf(sources, run);
    run.pictures.titleGiven = asked.title.has_value();
  }
}

}  // namespace quorvel::profile
