/*
 * Builds the per-conductor report as one string, either CSV or an aligned table. The helpers first
 * gather each quantity into a vector indexed like the conductor set, so one index i picks the
 * name, gradients, position, induced voltage and acoustic power of the same conductor, and an
 * empty optional becomes a blank. Gradients come from the three-dimensional result when the run
 * has a space, otherwise from the charges of a section. Headers and rows join their pieces in the
 * same order under the same conditions, which keeps the columns lined up.
 */
#include "write/conductor_report.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <optional>
#include <vector>

#include "engine/surface_gradient.h"
#include "model/line_model.h"
#include "solve/grounded_wires.h"
#include "values/csv_cell.h"
#include "values/number_text.h"
#include "values/profile_error.h"

namespace quorvel::profile {

namespace {

// Near lines in three dimensions, each conductor's highest gradient along
// it and where, for those with a charge.
struct SpaceGradients {
  // Both vectors are indexed like the conductor set; where[i] means something only when
  // gradients[i] holds a value, and otherwise keeps a default point.
  std::vector<std::optional<SurfaceGradient>> gradients;
  std::vector<SpacePoint> where;
};

// Starts from vectors sized to the whole set, so a run without spaceElectric still returns an
// entry for every conductor, all of them empty.
SpaceGradients spaceGradients(const ProfileRun& run) {
  SpaceGradients result{std::vector<std::optional<SurfaceGradient>>(run.conductors.set.size()),
                        std::vector<SpacePoint>(run.conductors.set.size())};
  if (run.spaceElectric) {
    for (const SpaceGradient& g : run.spaceElectric->gradients()) {
      result.gradients[g.conductor] = SurfaceGradient{g.averageKvCm, g.maxKvCm};
      result.where[g.conductor] = g.where;
    }
  }
  return result;
}

// Each conductor's gradients in the section, for those with a charge.
std::vector<std::optional<SurfaceGradient>> sectionGradients(const ProfileRun& run) {
  std::vector<std::optional<SurfaceGradient>> result(run.conductors.set.size());
  // A section already prepared by the run is reused; otherwise one is prepared here. `own` keeps
  // that one alive while the reference below and the loop use it.
  const std::optional<PreparedSection> own =
      run.section
          ? std::nullopt
          : std::optional<PreparedSection>(preparedSection(run.conductors, static_cast<double>(run.settings.radiusM)));
  const PreparedSection& section = run.section ? *run.section : *own;
  for (const LineCharge& charge : section.charges()) {
    // Slots count from 1 and the set from 0, so slot 1 is conductor 0.
    const auto i = static_cast<std::size_t>(charge.slot - 1);
    const Conductor& c = run.conductors.set[i];
    result[i] = surfaceGradient(charge.coulombsPerM, c.diameterM, c.subconductors, c.bundleDiameterM);
  }
  return result;
}

// The voltages along the conductors that carry no current, per km (per
// mile in feet), as two columns written only when some conductor has one.
class InducedVoltages {
 public:
  // Members are initialised in the order they are declared, not the order listed here, so any_
  // must stay declared after volts_, which it scans.
  explicit InducedVoltages(const ProfileRun& run)
      : volts_(inducedVoltagesPerKm(run.conductors, run.earth)),
        perLength_(kmPerVoltageLength(run.unit)),
        name_("induced_V_" + voltageLengthName(run.unit)),
        any_(std::any_of(volts_.begin(), volts_.end(), [](const auto& v) { return v.has_value(); })) {}

  [[nodiscard]] std::string csvHeader() const { return any_ ? "," + name_ + "," + name_ + "_angle" : ""; }

  [[nodiscard]] std::string csvCells(std::size_t i) const {
    if (!any_) {
      return "";
    }
    // The two bare commas keep the row as wide as the header when this conductor has no voltage
    // but another has.
    return volts_[i] ? "," + shortest(magnitude(i)) + "," + shortest(angleDeg(i)) : ",,";
  }

  [[nodiscard]] std::string tableHeader() const {
    return any_ ? formatted(" %14s %20s", name_.c_str(), (name_ + "_angle").c_str()) : "";
  }

  [[nodiscard]] std::string tableCells(std::size_t i) const {
    if (!any_) {
      return "";
    }
    const std::string volts = volts_[i] ? fixedOrExponent(magnitude(i), 3) : "";
    const std::string angle = volts_[i] ? fixedOrExponent(angleDeg(i), 2) : "";
    return formatted(" %14s %20s", volts.c_str(), angle.c_str());
  }

 private:
  // Reads volts_[i] unchecked, as angleDeg does: call either only when that entry holds a value.
  [[nodiscard]] double magnitude(std::size_t i) const { return std::abs(*volts_[i]) * perLength_; }
  [[nodiscard]] double angleDeg(std::size_t i) const {
    // Zero is given angle 0 because std::arg looks at the signs of zeros: a real part of -0.0
    // could print 180 degrees. Other values go from radians to degrees, so 1i gives 90.
    return *volts_[i] == 0.0 ? 0 : std::arg(*volts_[i]) * (180 / std::numbers::pi);
  }

  std::vector<std::optional<std::complex<double>>> volts_;
  double perLength_;
  std::string name_;
  bool any_;
};

// With --corona, each energised conductor's generated acoustic power (EPRI
// A5 and A50, dB above 1 W/m), by its index in the set.
struct AcousticPower {
  double heavyRainDb = 0;
  double wetDb = 0;
};
std::vector<std::optional<AcousticPower>> acousticPowers(const ProfileRun& run) {
  std::vector<std::optional<AcousticPower>> result(run.conductors.set.size());
  if (run.settings.corona) {
    // Conductors that no corona phase names keep an empty entry and so get blank cells.
    for (const CoronaPhase& phase : run.settings.corona->phases) {
      result[phase.conductor] = AcousticPower{phase.heavyRainDb, phase.wetDb};
    }
  }
  return result;
}

// The CSV cells of the acoustic powers, each after a comma; none without
// --corona.
std::string powerCells(const ProfileRun& run, const std::optional<AcousticPower>& power) {
  if (!run.settings.corona) {
    return "";
  }
  return power ? "," + shortest(power->heavyRainDb) + "," + shortest(power->wetDb) : ",,";
}

// The table's columns of the acoustic powers; none without --corona.
std::string powerColumns(const ProfileRun& run, const std::optional<AcousticPower>& power) {
  if (!run.settings.corona) {
    return "";
  }
  return formatted(" %12s %12s", power ? fixedOrExponent(power->heavyRainDb, 2).c_str() : "",
                   power ? fixedOrExponent(power->wetDb, 2).c_str() : "");
}

}  // namespace

std::string conductorReport(const ProfileRun& run, bool csv) {
  // Near lines in three dimensions, each conductor's highest gradient and
  // where along it that is.
  const SpaceGradients space = run.space ? spaceGradients(run) : SpaceGradients{};
  const std::vector<std::optional<SurfaceGradient>> gradient = run.space ? space.gradients : sectionGradients(run);
  // Empty for a section run, so it may be indexed only where run.space holds.
  const std::vector<SpacePoint>& where = space.where;
  const std::vector<std::optional<AcousticPower>> power = acousticPowers(run);
  const std::vector<Conductor>& set = run.conductors.set;
  const bool corona = run.settings.corona != nullptr;
  // Positions are held in meters and multiplied by this on output: 3.048 m becomes 10 ft.
  const double perMeter = run.unit == Unit::Feet ? 1 / kMetersPerFoot : 1;
  const std::string unit = run.unit == Unit::Feet ? "ft" : "m";
  std::string text;
  const InducedVoltages induced(run);
  if (csv) {
    text = std::string("conductor,amps,phase,max_gradient_kV_cm,average_gradient_kV_cm") +
           (corona ? ",a5_rain_dB,a50_rain_dB" : "") + induced.csvHeader();
    text += run.space ? ",x_" + unit + ",y_" + unit + ",z_" + unit + "\n" : "\n";
    for (std::size_t i = 0; i < set.size(); ++i) {
      // The lone comma of a missing gradient separates two blank cells, since the comma before
      // them is already written. The position cells further down each bring their own leading
      // comma, so three blanks need three.
      text += csvCell(set[i].name) + "," + shortest(set[i].amps) + "," + shortest(currentAngleDeg(set[i])) + "," +
              (gradient[i] ? shortest(gradient[i]->maxKvCm) + "," + shortest(gradient[i]->averageKvCm) : ",") +
              powerCells(run, power[i]) + induced.csvCells(i);
      if (run.space) {
        const SpacePoint& p = where[i];
        text += gradient[i] ? "," + shortest(p.xM * perMeter) + "," + shortest(p.yM * perMeter) + "," +
                                  shortest(p.zM * perMeter)
                            : ",,,";
      }
      text += "\n";
    }
    return text;
  }
  std::size_t nameWidth = std::string("conductor").size();
  for (const Conductor& c : set) {
    nameWidth = std::max(nameWidth, c.name.size());
  }
  const int width = static_cast<int>(nameWidth);
  text = formatted("%-*s %12s %12s %18s %22s", width, "conductor", "amps", "phase", "max_gradient_kV_cm",
                   "average_gradient_kV_cm") +
         (corona ? formatted(" %12s %12s", "a5_rain_dB", "a50_rain_dB") : "") + induced.tableHeader();
  if (run.space) {
    text += formatted(" %12s %12s %12s", ("x (" + unit + ")").c_str(), ("y (" + unit + ")").c_str(),
                      ("z (" + unit + ")").c_str());
  }
  text += "\n";
  for (std::size_t i = 0; i < set.size(); ++i) {
    const std::string maxText = gradient[i] ? fixedOrExponent(gradient[i]->maxKvCm, 3) : "";
    const std::string averageText = gradient[i] ? fixedOrExponent(gradient[i]->averageKvCm, 3) : "";
    text += formatted("%-*s %12s %12s %18s %22s", width, set[i].name.c_str(), fixedOrExponent(set[i].amps, 2).c_str(),
                      fixedOrExponent(currentAngleDeg(set[i]), 2).c_str(), maxText.c_str(), averageText.c_str());
    text += powerColumns(run, power[i]);
    text += induced.tableCells(i);
    // The position can be left out rather than padded, because these are the last columns and
    // trailing blanks are removed next.
    if (run.space && gradient[i]) {
      const SpacePoint& p = where[i];
      text += formatted(" %12s %12s %12s", fixedOrExponent(p.xM * perMeter, 2).c_str(),
                        fixedOrExponent(p.yM * perMeter, 2).c_str(), fixedOrExponent(p.zM * perMeter, 2).c_str());
    }
    // Blank cells at the end of a row are still padded to their width; this cuts those spaces off.
    text.erase(text.find_last_not_of(' ') + 1);
    text += "\n";
  }
  // The highest gradient of all, RMS and at its crest.
  std::optional<std::size_t> highest;
  for (std::size_t i = 0; i < set.size(); ++i) {
    // The strict comparison keeps the earlier conductor when two share the highest gradient. With
    // no gradient at all, `highest` stays empty and the closing line is left out.
    if (gradient[i] && (!highest || gradient[i]->maxKvCm > gradient[*highest]->maxKvCm)) {
      highest = i;
    }
  }
  if (highest) {
    const double rms = gradient[*highest]->maxKvCm;
    // The peak is the RMS value times the square root of 2: 10 kV/cm RMS gives about 14.142 kV/cm.
    text += "\nhighest surface gradient: " + fixedOrExponent(rms, 3) + " kV/cm RMS (" +
            fixedOrExponent(rms * std::numbers::sqrt2, 3) + " kV/cm peak) on " + run.conductors.phrases[*highest] +
            "\n";
  }
  return text;
}

}  // namespace quorvel::profile
