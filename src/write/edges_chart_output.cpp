/*
 * Turns the scenarios' edge fields into one grouped bar chart and writes it as a picture.
 * checkEdgesChartFile tests the path up front; writeEdgesChart later collects one row of values
 * per summary, then draws, encodes and writes. The field, unit, limit and picture settings are
 * taken from the first run and hold for every scenario. Nothing is drawn unless that run has both
 * a chart file and a row of edges.
 */
#include "write/edges_chart_output.h"

#include <cmath>
#include <limits>

#include "model/line_model.h"
#include "pictures/cairo_output.h"
#include "pictures/edges_chart.h"
#include "pictures/levels.h"
#include "write/picture_file.h"

namespace quorvel::profile {

namespace {

// The unit the bars are in and what a value in the field's own unit is
// multiplied by for it: µT with --b-unit uT.
struct BarUnit {
  pictures::ValueUnit unit;
  double factor = 1;
};

BarUnit barUnit(const ProfileRun& run) {
  const PictureField& field = *run.pictures.field;
  // For a magnetic field in microtesla the two units trade places: bars are multiplied by
  // secondFactor and the second unit gets its inverse. With a secondFactor of 0.1, 25 mG is drawn
  // as 2.5 µT.
  if (!field.electric && !field.corona && run.microtesla) {
    return {{"\u00b5T", "mG", 1 / field.secondFactor}, field.secondFactor};
  }
  return {{std::string(field.unit), std::string(field.secondUnit), field.secondFactor}, 1};
}

// "edge at -15 m".
std::string edgeName(const AskedPoint& edge, Unit unit) {
  const double factor = unit == Unit::Feet ? 1 / kMetersPerFoot : 1;
  return "edge at " + pictures::groupedText(edge.x.in(Unit::Meters)*factor) + (unit == Unit::Feet ? " ft" : " m");
}

}  // namespace

void checkEdgesChartFile(const ProfileRun& first) {
  if (first.pictures.edgesChart) {
    checkPictureFile(first.pictures.edgesChart->option, first.pictures.edgesChart->path);
  }
}

void writeEdgesChart(const ProfileRun& first, const std::vector<std::string>& names,
                     const std::vector<Summary>& summaries) {
  if (!first.pictures.edgesChart || !first.row) {
    return;
  }
  const PictureField& field = *first.pictures.field;
  const BarUnit unit = barUnit(first);
  pictures::EdgeBars bars;
  for (const AskedPoint& edge : *first.row) {
    bars.edges.push_back(edgeName(edge, first.unit));
  }
  bars.scenarios = names;
  for (const Summary& summary : summaries) {
    std::vector<double> values;
    for (const PointField& at : summary.edgeFields()) {
      values.push_back(field.value(at) * unit.factor);
    }
    // Gives each scenario exactly one value per edge: missing ones become NaN, surplus ones are
    // dropped.
    values.resize(bars.edges.size(), std::numeric_limits<double>::quiet_NaN());
    bars.values.push_back(std::move(values));
  }
  pictures::EdgesChartOptions options;
  options.title = first.pictures.titleGiven ? first.pictures.title
                                            : std::string(field.titled) + " (" + unit.unit.label +
                                                  ") at the right-of-way edges of each scenario";
  options.quantity = field.corona ? std::string(field.label) : field.electric ? "electric field" : "magnetic field";
  options.unit = unit.unit;
  // The limit takes the same factor as the bars, so both stay on one scale; a corona quantity gets
  // no limit here.
  if (!field.corona) {
    const double limit = field.electric ? first.limit.electric.kvPerM : static_cast<double>(first.limit.milligauss);
    options.limit = limit * unit.factor;
  }
  if (first.pictures.size) {
    const double scale = pictures::kDrawingDpi / first.pictures.dpi;
    options.width = (*first.pictures.size)[0] * scale;
    options.height = (*first.pictures.size)[1] * scale;
  }
  // Drawing and encoding finish before writePictureFile is called, so a failure in them never
  // reaches that call.
  const std::string bytes =
      encodedPicture(pictures::edgesChart(bars, options), first.pictures.edgesChart->format, first.pictures.dpi);
  writePictureFile(first.pictures.edgesChart->path, [&bytes](FileSink& file) { file.write(bytes); });
}

}  // namespace quorvel::profile
