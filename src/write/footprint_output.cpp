/*
 * Collects, for each footprint, the highest judged field value and its place, and turns them into
 * summary lines and CSV rows. Points come in one at a time through add, which reduces a field to
 * the value checked against the limit and passes it to the shared highest_. summaryLines and
 * csvText only read its peaks, so they report what was added up to that call. Lengths stay in
 * metres and fields in mG until text is made.
 */
#include "write/footprint_output.h"

#include <cmath>
#include <limits>

#include "files/safe_write.h"
#include "points/point_source.h"
#include "solve/point_quantities.h"
#include "values/csv_cell.h"
#include "values/escaped_text.h"
#include "values/number_text.h"
#include "values/profile_error.h"
#include "write/summary.h"

namespace quorvel::profile {
namespace {

std::string unitSymbol(Unit unit) { return unit == Unit::Feet ? "ft" : "m"; }

double shown(double meters, Unit unit) { return AskedLength{meters, Unit::Meters}.in(unit); }

// The field as the summary writes a maximum: both units, mG to hundredths.
std::string fieldWords(double mg, bool microteslaFirst) {
  const std::string inMg = fixedOrExponent(mg, 2) + " mG";
  const std::string inUt = fixedOrExponent(mg / kMilligaussPerMicrotesla, 3) + " \u00b5T";
  return microteslaFirst ? inUt + " (" + inMg + ")" : inMg + " (" + inUt + ")";
}

}  // namespace

// The span is kept, not the footprints, so their storage must outlive the report.
FootprintReport::FootprintReport(std::span<const Footprint> footprints, LimitOn limitOn, double limitMg, Unit unit,
                                 double heightM, bool microteslaFirst)
    : footprints_(footprints),
      limitOn_(limitOn),
      limitMg_(limitMg),
      unit_(unit),
      heightM_(heightM),
      microteslaFirst_(microteslaFirst),
      highest_(footprints) {}

void FootprintReport::add(PlanPoint at, const PointField& field) {
  const std::optional<double> value = checkedValue(field, false, limitOn_);
  // A point without a value is still passed on, as NaN, rather than dropped here.
  highest_.add(at, value ? *value : std::numeric_limits<double>::quiet_NaN());
}

std::vector<std::string> FootprintReport::summaryLines() const {
  const std::string quantity = limitOn_ == LimitOn::Max ? "maximum field" : "resultant";
  const std::string unit = unitSymbol(unit_);
  std::vector<std::string> lines;
  for (std::size_t k = 0; k < footprints_.size(); ++k) {
    // The peaks are read by the footprints' own index, so k must mean the same footprint in both.
    const FootprintPeak& peak = highest_.peaks()[k];
    std::string line = "footprint " + quotedText(footprints_[k].name) + ": ";
    if (!peak.any()) {
      line += peak.withoutValue > 0 ? "no point with a field within it" : "no point of the grid or its edges within it";
    } else {
      line += "highest " + quantity + " " + fieldWords(peak.value, microteslaFirst_);
      line += " at x = " + fixedOrExponent(shown(peak.at.xM, unit_), 2) + " " + unit;
      line += ", y = " + fixedOrExponent(shown(peak.at.yM, unit_), 2) + " " + unit;
      line += " (" + std::to_string(peak.points) + (peak.points == 1 ? " point" : " points") + " within it)";
      // The comparison uses the unrounded mG value and is strict: a field equal to the limit is
      // not marked, while 200.001 against 200 prints as 200.00 mG and is marked.
      if (peak.value > limitMg_) {
        line += ", EXCEEDS the limit";
      }
    }
    if (peak.withoutValue > 0) {
      line += "; " + std::to_string(peak.withoutValue) + " without a field (inside a conductor)";
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string FootprintReport::csvText() const {
  const std::string unit = unitSymbol(unit_);
  std::string text = "footprint,quantity,value,x_" + unit + ",y_" + unit + ",z_" + unit + ",points\n";
  // The column of the quantity judged, as the run's CSV names it.
  const std::string_view quantity = profile::quantity(checkedQuantity(false, limitOn_)).csvName;
  for (std::size_t k = 0; k < footprints_.size(); ++k) {
    const FootprintPeak& peak = highest_.peaks()[k];
    text += csvCell(footprints_[k].name) + "," + std::string(quantity) + ",";
    if (peak.any()) {
      text += shortest(peak.value) + "," + shortest(shown(peak.at.xM, unit_)) + "," +
              shortest(shown(peak.at.yM, unit_)) + "," + shortest(shown(heightM_, unit_));
    } else {
      // Three commas leave four empty cells, value, x, y and z, so the points count still lands in
      // the seventh column.
      text += ",,,";
    }
    text += "," + std::to_string(peak.points) + "\n";
  }
  return text;
}

void writeFootprintCsv(const std::string& path, const FootprintReport& report) {
  try {
    // csvText runs inside the try too, but only a FileWriteError is turned into an OutputError;
    // other exceptions pass through unchanged.
    writeFileSafely(path, report.csvText());
  } catch (const FileWriteError& failed) {
    throw OutputError("cannot write " + path + ": " + failed.what());
  }
}

}  // namespace quorvel::profile
