/*
 * Turns a load series into parts that can be scaled and added, then evaluates them at points. The
 * reading functions convert a bad series' error and pass a good one to a constructor, which finds
 * the conductors each column drives, prepares them at a unit source and keeps the factors of the
 * steps beside them. Driven conductors are collected so that the fixed part can leave them out and
 * nothing counts twice. At a point, a sum method clears the scratch, adds the parts and derives
 * each step's value, from which the statistics follow. These calls write only to the scratch and
 * the output, so threads must not share a scratch.
 */
#include "solve/load_fields.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>
#include <utility>
#include <variant>

#include "engine/phasor_axes.h"
#include "section/section_file.h"
#include "values/escaped_text.h"
#include "values/profile_error.h"

namespace quorvel::profile {

namespace {

using section::LoadColumn;
using section::LoadColumnKind;
using section::LoadSeries;

// The complaints raised through this concern columns and not single steps, so they point at the
// header line.
[[noreturn]] void refuse(const LoadSeries& series, const std::string& what) {
  throw ProfileError(series.file + ":" + std::to_string(series.headerLine) + ": " + what);
}

// The suffix table is indexed by the enum's value, so its order has to follow that of
// LoadColumnKind.
std::string columnName(const LoadColumn& column) {
  return column.source + std::string(section::kLoadColumns[static_cast<std::size_t>(column.kind)].suffix);
}

// The result points into series.columns, so it holds only while that vector is left unchanged;
// null means that the source has no column of this kind.
const LoadColumn* columnOf(const LoadSeries& series, const std::string& source, LoadColumnKind kind) {
  const auto found = std::find_if(series.columns.begin(), series.columns.end(),
                                  [&](const LoadColumn& c) { return c.kind == kind && c.source == source; });
  return found == series.columns.end() ? nullptr : &*found;
}

bool isConductorName(const RunConductors& conductors, const std::string& name) {
  return std::any_of(conductors.set.begin(), conductors.set.end(), [&](const Conductor& c) { return c.name == name; });
}

// The conductors a column drives: the conductor it names, else its
// circuit's conductors that have no column of that kind of their own; a
// circuit's grounded wires keep the currents induced in them.
std::vector<std::size_t> drivenBy(const RunConductors& conductors, const LoadSeries& series, const LoadColumn& column) {
  const std::vector<Conductor>& set = conductors.set;
  std::vector<std::size_t> driven;
  // A name that belongs to both a conductor and a circuit is taken as the conductor's.
  const bool ofConductor = isConductorName(conductors, column.source);
  for (std::size_t i = 0; i < set.size(); ++i) {
    const Conductor& c = set[i];
    // With conductors A, B and C in circuit L and amps columns for L and A, the column of A drives
    // A and that of L drives B and C, so no conductor gets its current from both. A voltage column
    // of a circuit passes over conductors at 0 kV, which would otherwise be raised to the unit
    // voltage.
    const bool named = ofConductor ? c.name == column.source
                                   : c.circuit == column.source && !columnOf(series, c.name, column.kind) &&
                                         (column.kind == LoadColumnKind::Amps ? !c.induced : c.kvLineToLine != 0);
    if (named) {
      driven.push_back(i);
    }
  }
  // With ofConductor set, at least one name matched above, so front() has an element.
  if (column.kind == LoadColumnKind::Amps && ofConductor && set[driven.front()].induced) {
    refuse(series, "column " + quotedText(columnName(column)) +
                       ": the current of a continuously grounded wire is the one the others induce in it");
  }
  return driven;
}

// Everything but the set is copied from the run, so the parts differ from it in their sources
// alone.
PreparedSection prepared(const RunConductors& conductors, std::vector<Conductor> set, double radiusM) {
  RunConductors part = conductors;
  part.set = std::move(set);
  return preparedSection(part, radiusM);
}

// The set with the currents of `driven` at 1 A and every other given one
// at 0 (the fixed part: `driven` at 0, the others as they are), the
// grounded wires' induced currents worked out from them; magnetic only.
std::vector<Conductor> currentsPart(const std::vector<Conductor>& set, const std::vector<std::size_t>& driven,
                                    bool fixed, bool absoluteAngle, const EarthReturn& earth) {
  std::vector<Conductor> part = set;
  for (std::size_t i = 0; i < part.size(); ++i) {
    const bool isDriven = std::find(driven.begin(), driven.end(), i) != driven.end();
    // Grounded wires are skipped because their currents follow from the others and are worked out
    // again below.
    if (!part[i].induced && (fixed ? isDriven : !isDriven)) {
      part[i].amps = 0;
    }
    if (!fixed && isDriven) {
      part[i].amps = 1;
      // A conductor's own angle column gives its whole phase, so the section's phase is cleared. A
      // circuit's column keeps the phases of its conductors and turns them together: an angle of
      // 30 takes 0, 120 and 240 degrees to 30, 150 and 270.
      if (absoluteAngle) {
        part[i].currentPhaseDeg = 0.0;
      }
    }
  }
  // This has to come after the given currents are set. In a driven part the result is what one
  // ampere induces, so the step's factor scales the grounded wires along with the conductors that
  // drive them, and the contributions of several columns add up in the sum of the parts.
  if (anyInduced(part)) {
    (void)solveInducedCurrents(part, earth);  // solvable: the run's own set was
  }
  for (Conductor& c : part) {
    c.kvLineToLine = 0;
  }
  return part;
}

// The set with the voltages of `driven` at 1 kV and every other at 0 (the
// fixed part: `driven` at 0); no current.
std::vector<Conductor> voltagesPart(const std::vector<Conductor>& set, const std::vector<std::size_t>& driven,
                                    bool fixed) {
  std::vector<Conductor> part = set;
  for (std::size_t i = 0; i < part.size(); ++i) {
    const bool isDriven = std::find(driven.begin(), driven.end(), i) != driven.end();
    // The induced mark goes together with the current, so no grounded wire is left with a current
    // to be solved in a part that is about voltages alone.
    part[i].amps = 0;
    part[i].induced = false;
    if (fixed ? isDriven : !isDriven) {
      part[i].kvLineToLine = 0;
    }
    if (!fixed && isDriven) {
      part[i].kvLineToLine = 1;
    }
  }
  return part;
}

// The set of lines in three dimensions with the currents of `set`: its
// conductors without a current left out, none when no conductor has one.
std::optional<PreparedSpace> preparedCurrents(std::span<const SpaceConductor> paths, const std::vector<Conductor>& set,
                                              double radiusM) {
  std::vector<SpaceConductor> carrying;
  // Paths and set are matched by index, so both must keep the same order. The wire is replaced by
  // the one from the set, which carries this part's currents, while the path stays as it was.
  for (std::size_t i = 0; i < paths.size() && i < set.size(); ++i) {
    if (set[i].amps != 0) {
      carrying.push_back(paths[i]);
      carrying.back().wire = set[i];
    }
  }
  if (carrying.empty()) {
    return std::nullopt;
  }
  SpacePreparation prepared = PreparedSpace::prepare(carrying, radiusM);
  if (std::holds_alternative<SpaceProblem>(prepared)) {
    // The whole set was prepared, and a part of it has no problem of its own.
    throw ProfileError("the conductors of a load column cannot be prepared");
  }
  return std::get<PreparedSpace>(std::move(prepared));
}

// The charges of lines in three dimensions at the voltages of `set`: every
// conductor, each at its part's voltage, so that the parts' fields add up
// to that of the whole set. A full charge solve.
std::optional<PreparedSpaceElectric> preparedVoltages(std::span<const SpaceConductor> paths,
                                                      const std::vector<Conductor>& set) {
  // A conductor at 0 kV is kept, unlike one without current in preparedCurrents: the others still
  // draw charge onto it, and leaving it out would change their field.
  std::vector<SpaceConductor> part(paths.begin(), paths.end());
  for (std::size_t i = 0; i < part.size() && i < set.size(); ++i) {
    part[i].wire = set[i];
  }
  SpaceElectricSettings settings;
  // hardware_concurrency may return 0 when the count is unknown, so at least one thread is asked
  // for.
  settings.threads = std::max(1U, std::thread::hardware_concurrency());
  SpaceElectricPreparation prepared = PreparedSpaceElectric::prepare(part, settings);
  if (std::holds_alternative<SpaceElectricProblem>(prepared)) {
    // The whole set was prepared, and the same conductors at other voltages
    // have no problem of their own.
    throw ProfileError("the conductors of a load column cannot be prepared");
  }
  return std::get<PreparedSpaceElectric>(std::move(prepared));
}

// Whether a column drives conductors of its own (a current or a voltage);
// an angle turns its current's column and is refused without one.
bool drivesConductors(const LoadSeries& series, const LoadColumn& column) {
  if (column.kind == LoadColumnKind::Phase && !columnOf(series, column.source, LoadColumnKind::Amps)) {
    refuse(series, "column " + quotedText(columnName(column)) + " gives an angle without its current: add column " +
                       quotedText(column.source));
  }
  // An angle column makes no part of its own; stepFactors works it into the factors of the column
  // it turns.
  return column.kind != LoadColumnKind::Phase;
}

// A column's value at every step as a phasor, turned by its angle column.
void stepFactors(const LoadColumn& column, const LoadColumn* angle, std::vector<double>& re, std::vector<double>& im) {
  // A value of 100 with an angle of 60 degrees gives 50 + 86.6i; without an angle column the
  // factor is the value itself with an imaginary part of 0. The angle column must have as many
  // values as the column it turns.
  const std::size_t steps = column.values.size();
  re.resize(steps);
  im.resize(steps);
  for (std::size_t t = 0; t < steps; ++t) {
    const double turn = angle != nullptr ? angle->values[t] * std::numbers::pi / 180 : 0.0;
    re[t] = column.values[t] * std::cos(turn);
    im[t] = column.values[t] * std::sin(turn);
  }
}

bool anyVoltage(const std::vector<Conductor>& set) {
  return std::any_of(set.begin(), set.end(), [](const Conductor& c) { return c.kvLineToLine != 0; });
}

}  // namespace

// Both public constructors delegate here first, so the times and weights are in place before any
// part is added. They are copied because the reading functions pass a series that is local to
// them.
LoadFields::LoadFields(const LoadSeries& series, LimitOn limitOn, AboveLevels levels)
    : weights_(series.weights),
      hours_(series.hours),
      dates_(series.dates),
      file_(series.file),
      limitOn_(limitOn),
      levels_(std::move(levels)) {}

LoadFields::LoadFields(const RunConductors& conductors, const LoadSeries& series, const EarthReturn& earth,
                       double radiusM, LimitOn limitOn, AboveLevels levels)
    : LoadFields(series, limitOn, std::move(levels)) {
  std::vector<std::size_t> currentsDriven;
  std::vector<std::size_t> voltagesDriven;
  for (const LoadColumn& column : series.columns) {
    if (!drivesConductors(series, column)) {
      continue;
    }
    const std::vector<std::size_t> driven = drivenBy(conductors, series, column);
    const LoadColumn* angle = columnOf(series, column.source, LoadColumnKind::Phase);
    // The braces follow the order of Part's fields: section, space, the two factors,
    // spaceElectric. The factors start empty and are filled just below; left empty, they would
    // mark the part as fixed.
    Part part{column.kind == LoadColumnKind::Amps
                  ? prepared(conductors,
                             currentsPart(conductors.set, driven, false,
                                          angle != nullptr && isConductorName(conductors, column.source), earth),
                             radiusM)
                  : prepared(conductors, voltagesPart(conductors.set, driven, false), radiusM),
              std::nullopt,
              {},
              {},
              std::nullopt};
    stepFactors(column, angle, part.factorRe, part.factorIm);
    // Currents and voltages are collected apart, because a conductor whose current comes from the
    // file may still have its voltage from the section, and then belongs in the fixed electric
    // part.
    std::vector<std::size_t>& all = column.kind == LoadColumnKind::Amps ? currentsDriven : voltagesDriven;
    all.insert(all.end(), driven.begin(), driven.end());
    (column.kind == LoadColumnKind::Amps ? magneticParts_ : electricParts_).push_back(std::move(part));
  }
  if (!electricParts_.empty() && !anyVoltage(conductors.set)) {
    refuse(series,
           "the file gives voltages, but no conductor of the sources has one, so the electric field is not "
           "solved: give the circuits' kv in the section");
  }
  // Added even when the columns drive every conductor, so the magnetic parts are never empty. Its
  // empty factors make addPart take it once at each step, unscaled.
  magneticParts_.push_back(
      Part{prepared(conductors, currentsPart(conductors.set, currentsDriven, true, false, earth), radiusM),
           std::nullopt,
           {},
           {},
           std::nullopt});
  // Without a voltage column there is no electric part at all, and electric() stays false even if
  // the section gives voltages. With one, the fixed part is added only if some undriven conductor
  // has a voltage, as it would otherwise be a field of zeros.
  const std::vector<Conductor> fixedVoltages = voltagesPart(conductors.set, voltagesDriven, true);
  if (!electricParts_.empty() && anyVoltage(fixedVoltages)) {
    electricParts_.push_back(Part{prepared(conductors, fixedVoltages, radiusM), std::nullopt, {}, {}, std::nullopt});
  }
}

LoadFields::LoadFields(const RunConductors& conductors, std::span<const SpaceConductor> paths, const LoadSeries& series,
                       double radiusM, LimitOn limitOn, AboveLevels levels)
    : LoadFields(series, limitOn, std::move(levels)) {
  // From here on this flag makes addPart and checkedValues include z, and sends an asked point to
  // the sums in three dimensions.
  space_ = true;
  // Refused before any charge solve, each of which takes a while.
  const bool voltages = std::any_of(series.columns.begin(), series.columns.end(),
                                    [](const LoadColumn& c) { return c.kind == LoadColumnKind::Kv; });
  if (voltages && !anyVoltage(conductors.set)) {
    refuse(series,
           "the file gives voltages, but no conductor of the sources has one, so the electric field is not "
           "solved: give the circuits' kv in the section");
  }
  std::vector<std::size_t> currentsDriven;
  std::vector<std::size_t> voltagesDriven;
  for (const LoadColumn& column : series.columns) {
    if (!drivesConductors(series, column)) {
      continue;
    }
    const std::vector<std::size_t> driven = drivenBy(conductors, series, column);
    const LoadColumn* angle = columnOf(series, column.source, LoadColumnKind::Phase);
    const bool amps = column.kind == LoadColumnKind::Amps;
    // The section stays empty in these parts, and sumSteps reads it unchecked, so such an object
    // has to be asked through a SpacePoint or an AskedPoint and not through the overloads taking
    // xM and yM.
    Part part{std::nullopt,
              amps ? preparedCurrents(paths,
                                      currentsPart(conductors.set, driven, false,
                                                   angle != nullptr && isConductorName(conductors, column.source), {}),
                                      radiusM)
                   : std::nullopt,
              {},
              {},
              amps ? std::nullopt : preparedVoltages(paths, voltagesPart(conductors.set, driven, false))};
    stepFactors(column, angle, part.factorRe, part.factorIm);
    std::vector<std::size_t>& all = amps ? currentsDriven : voltagesDriven;
    all.insert(all.end(), driven.begin(), driven.end());
    (amps ? magneticParts_ : electricParts_).push_back(std::move(part));
  }
  // When the columns drive all the currents this part holds no set, and sumSpaceSteps passes over
  // it.
  magneticParts_.push_back(
      Part{std::nullopt,
           preparedCurrents(paths, currentsPart(conductors.set, currentsDriven, true, false, {}), radiusM),
           {},
           {},
           std::nullopt});
  const std::vector<Conductor> fixedVoltages = voltagesPart(conductors.set, voltagesDriven, true);
  // The test for a remaining voltage also spares a whole charge solve that would add nothing.
  if (!electricParts_.empty() && anyVoltage(fixedVoltages)) {
    electricParts_.push_back(Part{std::nullopt, std::nullopt, {}, {}, preparedVoltages(paths, fixedVoltages)});
  }
}

namespace {

// The names a load file's columns may give: every conductor's and every
// circuit's, once each, in the order of the set.
std::vector<std::string> loadSources(const RunConductors& conductors) {
  std::vector<std::string> names;
  for (const Conductor& c : conductors.set) {
    for (const std::string* name : {&c.name, &c.circuit}) {
      // An empty name or circuit is no source, so no column can be matched to it.
      if (!name->empty() && std::find(names.begin(), names.end(), *name) == names.end()) {
        names.push_back(*name);
      }
    }
  }
  return names;
}

}  // namespace

// The sources are gathered before reading, so that the columns can be matched to them. A
// SectionError is rethrown with its text unchanged, which leaves callers a single type to catch;
// errors from the constructor are ProfileErrors already.
LoadFields readLoadFields(std::istream& in, const std::string& file, const RunConductors& conductors,
                          const EarthReturn& earth, double radiusM, LimitOn limitOn, AboveLevels levels) {
  section::LoadSeries series;
  try {
    series = section::readLoadFile(in, file, loadSources(conductors));
  } catch (const section::SectionError& refused) {
    throw ProfileError(refused.what());
  }
  return {conductors, series, earth, radiusM, limitOn, std::move(levels)};
}

// Takes no earth, unlike readLoadFields, because the constructor for paths has no parameter for
// it.
LoadFields readSpaceLoadFields(std::istream& in, const std::string& file, const RunConductors& conductors,
                               std::span<const SpaceConductor> paths, double radiusM, LimitOn limitOn,
                               AboveLevels levels) {
  section::LoadSeries series;
  try {
    series = section::readLoadFile(in, file, loadSources(conductors));
  } catch (const section::SectionError& refused) {
    throw ProfileError(refused.what());
  }
  return {conductors, paths, series, radiusM, limitOn, std::move(levels)};
}

// Arrays go through the same matching of names and the same constructor as a file, so a column
// drives the same conductors either way.
LoadFields loadFieldsOf(std::vector<double> hours,
                        const std::vector<std::pair<std::string, std::vector<double>>>& columns,
                        const RunConductors& conductors, const EarthReturn& earth, double radiusM, LimitOn limitOn,
                        AboveLevels levels) {
  section::LoadSeries series;
  try {
    series = section::loadSeriesOf("currents", std::move(hours), columns, loadSources(conductors));
  } catch (const section::SectionError& refused) {
    throw ProfileError(refused.what());
  }
  return {conductors, series, earth, radiusM, limitOn, std::move(levels)};
}

void LoadFields::addPart(const Part& part, std::complex<double> x, std::complex<double> y, std::complex<double> z,
                         LoadScratch& scratch) const {
  // Relies on the caller having sized and cleared the scratch's sums for this point, since it only
  // adds to them.
  const std::size_t steps = weights_.size();
  double* xRe = scratch.xRe.data();
  double* xIm = scratch.xIm.data();
  double* yRe = scratch.yRe.data();
  double* yIm = scratch.yIm.data();
  if (part.factorRe.empty()) {
    for (std::size_t t = 0; t < steps; ++t) {
      xRe[t] += x.real();
      xIm[t] += x.imag();
      yRe[t] += y.real();
      yIm[t] += y.imag();
    }
  } else {
    const double* fRe = part.factorRe.data();
    const double* fIm = part.factorIm.data();
    for (std::size_t t = 0; t < steps; ++t) {
      // This is the complex product of factor and phasor written out in real numbers. A factor of
      // 3 + 4i and a phasor of 2 + 1i add 6 - 4 = 2 to the real sum and 3 + 8 = 11 to the
      // imaginary one.
      xRe[t] += fRe[t] * x.real() - fIm[t] * x.imag();
      xIm[t] += fRe[t] * x.imag() + fIm[t] * x.real();
      yRe[t] += fRe[t] * y.real() - fIm[t] * y.imag();
      yIm[t] += fRe[t] * y.imag() + fIm[t] * y.real();
    }
  }
  // In a cross-section the z sums are neither cleared nor sized, so they must not be touched.
  if (!space_) {
    return;
  }
  double* zRe = scratch.zRe.data();
  double* zIm = scratch.zIm.data();
  if (part.factorRe.empty()) {
    for (std::size_t t = 0; t < steps; ++t) {
      zRe[t] += z.real();
      zIm[t] += z.imag();
    }
    return;
  }
  const double* fRe = part.factorRe.data();
  const double* fIm = part.factorIm.data();
  for (std::size_t t = 0; t < steps; ++t) {
    zRe[t] += fRe[t] * z.real() - fIm[t] * z.imag();
    zIm[t] += fRe[t] * z.imag() + fIm[t] * z.real();
  }
}

void LoadFields::checkedValues(LoadScratch& scratch) const {
  // Needs the finished sums of all parts: phasors add up, but the magnitudes taken here do not.
  const std::size_t steps = weights_.size();
  scratch.steps.resize(steps);
  for (std::size_t t = 0; t < steps; ++t) {
    const std::complex<double> x{scratch.xRe[t], scratch.xIm[t]};
    const std::complex<double> y{scratch.yRe[t], scratch.yIm[t]};
    double value = 0;
    if (space_) {
      const std::complex<double> z{scratch.zRe[t], scratch.zIm[t]};
      value =
          limitOn_ == LimitOn::Max ? phasorAxes(x, y, z).major : std::sqrt(std::norm(x) + std::norm(y) + std::norm(z));
    } else {
      // The resultant is the root of the summed squares of all components, the major axis the
      // largest value the turning field reaches. For x = 3 and y = 4i the resultant is 5, while
      // the field never exceeds 4; for x = 3 and y = 4, in phase, both are 5.
      value = limitOn_ == LimitOn::Max ? phasorAxes(x, y).major
                                       : std::sqrt(scratch.xRe[t] * scratch.xRe[t] + scratch.xIm[t] * scratch.xIm[t] +
                                                   scratch.yRe[t] * scratch.yRe[t] + scratch.yIm[t] * scratch.yIm[t]);
    }
    // Index t stays the step's place in time, which magneticSteps and the lookup of the maximum's
    // hour depend on.
    scratch.steps[t] = {value, weights_[t]};
  }
}

LoadFields spaceLoadFieldsOf(std::vector<double> hours,
                             const std::vector<std::pair<std::string, std::vector<double>>>& columns,
                             const RunConductors& conductors, std::span<const SpaceConductor> paths, double radiusM,
                             LimitOn limitOn, AboveLevels levels) {
  section::LoadSeries series;
  try {
    series = section::loadSeriesOf("currents", std::move(hours), columns, loadSources(conductors));
  } catch (const section::SectionError& refused) {
    throw ProfileError(refused.what());
  }
  return {conductors, paths, series, radiusM, limitOn, std::move(levels)};
}

bool LoadFields::sumSteps(const std::vector<Part>& parts, double xM, double yM, bool electric,
                          LoadScratch& scratch) const {
  // The sums are cleared for each point, reusing the memory of the one before. On a false return
  // they are partly filled and scratch.steps still holds an earlier result, so neither may be
  // read.
  const std::size_t steps = weights_.size();
  for (auto* v : {&scratch.xRe, &scratch.xIm, &scratch.yRe, &scratch.yIm}) {
    v->assign(steps, 0.0);
  }
  for (const Part& part : parts) {
    const SectionField field = part.section->at(xM, yM);
    // One part without a field voids the whole point, because a sum lacking a part would pass for
    // a complete but wrong value.
    if (field.status != SectionField::Status::Ok) {
      return false;
    }
    std::complex<double> x = field.bx;
    std::complex<double> y = field.by;
    if (electric) {
      // A section's electric result may hold something other than a field, and then the point has
      // no electric values even though its status is Ok.
      const auto* e = std::get_if<ElectricField>(&field.electric);
      if (e == nullptr) {
        return false;
      }
      x = e->horizontalKvM;
      y = e->verticalKvM;
    }
    addPart(part, x, y, {}, scratch);
  }
  checkedValues(scratch);
  return true;
}

// A part without a set has no field; one within its conductors' radius or
// beyond range leaves the point without statistics, as its field is left.
bool LoadFields::sumSpaceSteps(const SpacePoint& point, LoadScratch& scratch) const {
  // All six sums are cleared here, z included, since addPart adds to z for lines in three
  // dimensions.
  const std::size_t steps = weights_.size();
  for (auto* v : {&scratch.xRe, &scratch.xIm, &scratch.yRe, &scratch.yIm, &scratch.zRe, &scratch.zIm}) {
    v->assign(steps, 0.0);
  }
  for (const Part& part : magneticParts_) {
    if (!part.space) {
      continue;
    }
    const SpaceField field = part.space->at(point);
    if (field.status != SpaceField::Status::Ok) {
      return false;
    }
    addPart(part, field.bx, field.by, field.bz, scratch);
  }
  checkedValues(scratch);
  return true;
}

// Every electric part has all the conductors, so where one has a field
// they all have.
bool LoadFields::sumSpaceElectricSteps(const SpacePoint& point, LoadScratch& scratch) const {
  const std::size_t steps = weights_.size();
  for (auto* v : {&scratch.xRe, &scratch.xIm, &scratch.yRe, &scratch.yIm, &scratch.zRe, &scratch.zIm}) {
    v->assign(steps, 0.0);
  }
  for (const Part& part : electricParts_) {
    // No check for a missing set is needed, as it is in sumSpaceSteps: the constructor gives every
    // electric part its charges or throws.
    const SpaceElectricField field = part.spaceElectric->at(point);
    if (field.status != SpaceElectricField::Status::Ok) {
      return false;
    }
    addPart(part, field.ex, field.ey, field.ez, scratch);
  }
  checkedValues(scratch);
  return true;
}

// The span must not be longer than the number of steps, as its size sets how many are read. On
// false it is left untouched.
bool LoadFields::magneticSteps(double xM, double yM, LoadScratch& scratch, std::span<double> values) const {
  if (!sumSteps(magneticParts_, xM, yM, false, scratch)) {
    return false;
  }
  for (std::size_t t = 0; t < values.size(); ++t) {
    values[t] = scratch.steps[t].value;
  }
  return true;
}

bool LoadFields::magneticSteps(const AskedPoint& point, LoadScratch& scratch, std::span<double> values) const {
  if (!space_) {
    return magneticSteps(point.x.in(Unit::Meters), point.y.in(Unit::Meters), scratch, values);
  }
  // A point given without z is taken at z = 0. The coordinates are converted to metres first,
  // whatever unit they were asked in.
  const SpacePoint at{point.x.in(Unit::Meters), point.y.in(Unit::Meters), point.z ? point.z->in(Unit::Meters) : 0};
  if (!sumSpaceSteps(at, scratch)) {
    return false;
  }
  for (std::size_t t = 0; t < values.size(); ++t) {
    values[t] = scratch.steps[t].value;
  }
  return true;
}

void LoadFields::fillStatistics(std::span<const double> levels, LoadScratch& scratch,
                                std::array<double, kStatisticSlots>& slots) const {
  // The result is kept in the scratch so that its storage can serve the next point.
  timeStatistics(scratch.steps, levels, scratch.statistics);
  const TimeStatistics& s = scratch.statistics;
  slots[statisticSlot(TimeStatistic::Mean)] = s.mean;
  slots[statisticSlot(TimeStatistic::Median)] = s.median;
  slots[statisticSlot(TimeStatistic::P95)] = s.p95;
  slots[statisticSlot(TimeStatistic::P99)] = s.p99;
  slots[statisticSlot(TimeStatistic::Max)] = s.max;
  // The maximum is reported with its hour, found by using the step's index in hours_.
  slots[statisticSlot(TimeStatistic::MaxTime)] = hours_[s.maxStep];
  // The levels take consecutive slots from Above on: two levels fill Above and Above + 1. Their
  // number must fit in what kStatisticSlots leaves after Above, as nothing here checks it.
  for (std::size_t k = 0; k < s.above.size(); ++k) {
    slots[statisticSlot(TimeStatistic::Above) + k] = s.above[k];
  }
}

bool LoadFields::statisticsAt(double xM, double yM, bool withElectric, LoadScratch& scratch,
                              PointStatistics& out) const {
  // The magnetic statistics have to be written to out.b before the electric sums start, because
  // both fields use the same scratch.
  out.magnetic = sumSteps(magneticParts_, xM, yM, false, scratch);
  if (out.magnetic) {
    fillStatistics(levels_.magnetic, scratch, out.b);
  }
  // The electric sums are skipped unless they are asked for and there are electric parts. Their
  // outcome shows only in out.electric, while the return value speaks for the magnetic field;
  // where a flag is false, its slots keep what they held before.
  out.electric = withElectric && electric() && sumSteps(electricParts_, xM, yM, true, scratch);
  if (out.electric) {
    fillStatistics(levels_.electric, scratch, out.e);
  }
  return out.magnetic;
}

// Follows the same order as the cross-section's version, again because the two fields share one
// scratch.
bool LoadFields::statisticsAt(const SpacePoint& point, bool withElectric, LoadScratch& scratch,
                              PointStatistics& out) const {
  out.magnetic = sumSpaceSteps(point, scratch);
  if (out.magnetic) {
    fillStatistics(levels_.magnetic, scratch, out.b);
  }
  out.electric = withElectric && electric() && sumSpaceElectricSteps(point, scratch);
  if (out.electric) {
    fillStatistics(levels_.electric, scratch, out.e);
  }
  return out.magnetic;
}

}  // namespace quorvel::profile
