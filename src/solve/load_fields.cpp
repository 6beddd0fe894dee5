#include "solve/load_fields.h"

#include <algorithm>
#include <cmath>
#include <numbers>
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

[[noreturn]] void refuse(const LoadSeries& series, const std::string& what) {
  throw ProfileError(series.file + ":" + std::to_string(series.headerLine) + ": " + what);
}

std::string columnName(const LoadColumn& column) {
  return column.source + std::string(section::kLoadColumns[static_cast<std::size_t>(column.kind)].suffix);
}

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
  const bool ofConductor = isConductorName(conductors, column.source);
  for (std::size_t i = 0; i < set.size(); ++i) {
    const Conductor& c = set[i];
    const bool named = ofConductor ? c.name == column.source
                                   : c.circuit == column.source && !columnOf(series, c.name, column.kind) &&
                                         (column.kind == LoadColumnKind::Amps ? !c.induced : c.kvLineToLine != 0);
    if (named) {
      driven.push_back(i);
    }
  }
  if (column.kind == LoadColumnKind::Amps && ofConductor && set[driven.front()].induced) {
    refuse(series, "column " + quotedText(columnName(column)) +
                       ": the current of a continuously grounded wire is the one the others induce in it");
  }
  return driven;
}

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
    if (!part[i].induced && (fixed ? isDriven : !isDriven)) {
      part[i].amps = 0;
    }
    if (!fixed && isDriven) {
      part[i].amps = 1;
      if (absoluteAngle) {
        part[i].currentPhaseDeg = 0.0;
      }
    }
  }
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

bool anyVoltage(const std::vector<Conductor>& set) {
  return std::any_of(set.begin(), set.end(), [](const Conductor& c) { return c.kvLineToLine != 0; });
}

}  // namespace

LoadFields::LoadFields(const RunConductors& conductors, const LoadSeries& series, const EarthReturn& earth,
                       double radiusM, LimitOn limitOn, AboveLevels levels)
    : weights_(series.weights),
      hours_(series.hours),
      dates_(series.dates),
      file_(series.file),
      limitOn_(limitOn),
      levels_(std::move(levels)) {
  const std::size_t steps = series.hours.size();
  std::vector<std::size_t> currentsDriven;
  std::vector<std::size_t> voltagesDriven;
  for (const LoadColumn& column : series.columns) {
    if (column.kind == LoadColumnKind::Phase && !columnOf(series, column.source, LoadColumnKind::Amps)) {
      refuse(series, "column " + quotedText(columnName(column)) + " gives an angle without its current: add column " +
                         quotedText(column.source));
    }
    if (column.kind == LoadColumnKind::Phase) {
      continue;
    }
    const std::vector<std::size_t> driven = drivenBy(conductors, series, column);
    const LoadColumn* angle = columnOf(series, column.source, LoadColumnKind::Phase);
    Part part{column.kind == LoadColumnKind::Amps
                  ? prepared(conductors,
                             currentsPart(conductors.set, driven, false,
                                          angle != nullptr && isConductorName(conductors, column.source), earth),
                             radiusM)
                  : prepared(conductors, voltagesPart(conductors.set, driven, false), radiusM),
              std::vector<double>(steps), std::vector<double>(steps)};
    for (std::size_t t = 0; t < steps; ++t) {
      const double turn = angle != nullptr ? angle->values[t] * std::numbers::pi / 180 : 0.0;
      part.factorRe[t] = column.values[t] * std::cos(turn);
      part.factorIm[t] = column.values[t] * std::sin(turn);
    }
    std::vector<std::size_t>& all = column.kind == LoadColumnKind::Amps ? currentsDriven : voltagesDriven;
    all.insert(all.end(), driven.begin(), driven.end());
    (column.kind == LoadColumnKind::Amps ? magneticParts_ : electricParts_).push_back(std::move(part));
  }
  if (!electricParts_.empty() && !anyVoltage(conductors.set)) {
    refuse(series,
           "the file gives voltages, but no conductor of the sources has one, so the electric field is not "
           "solved: give the circuits' kv in the section");
  }
  magneticParts_.push_back(
      Part{prepared(conductors, currentsPart(conductors.set, currentsDriven, true, false, earth), radiusM), {}, {}});
  const std::vector<Conductor> fixedVoltages = voltagesPart(conductors.set, voltagesDriven, true);
  if (!electricParts_.empty() && anyVoltage(fixedVoltages)) {
    electricParts_.push_back(Part{prepared(conductors, fixedVoltages, radiusM), {}, {}});
  }
}

namespace {

// The names a load file's columns may give: every conductor's and every
// circuit's, once each, in the order of the set.
std::vector<std::string> loadSources(const RunConductors& conductors) {
  std::vector<std::string> names;
  for (const Conductor& c : conductors.set) {
    for (const std::string* name : {&c.name, &c.circuit}) {
      if (!name->empty() && std::find(names.begin(), names.end(), *name) == names.end()) {
        names.push_back(*name);
      }
    }
  }
  return names;
}

}  // namespace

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

bool LoadFields::sumSteps(const std::vector<Part>& parts, double xM, double yM, bool electric,
                          LoadScratch& scratch) const {
  const std::size_t steps = weights_.size();
  for (auto* v : {&scratch.xRe, &scratch.xIm, &scratch.yRe, &scratch.yIm}) {
    v->assign(steps, 0.0);
  }
  for (const Part& part : parts) {
    const SectionField field = part.section.at(xM, yM);
    if (field.status != SectionField::Status::Ok) {
      return false;
    }
    std::complex<double> x = field.bx;
    std::complex<double> y = field.by;
    if (electric) {
      const auto* e = std::get_if<ElectricField>(&field.electric);
      if (e == nullptr) {
        return false;
      }
      x = e->horizontalKvM;
      y = e->verticalKvM;
    }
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
      continue;
    }
    const double* fRe = part.factorRe.data();
    const double* fIm = part.factorIm.data();
    for (std::size_t t = 0; t < steps; ++t) {
      xRe[t] += fRe[t] * x.real() - fIm[t] * x.imag();
      xIm[t] += fRe[t] * x.imag() + fIm[t] * x.real();
      yRe[t] += fRe[t] * y.real() - fIm[t] * y.imag();
      yIm[t] += fRe[t] * y.imag() + fIm[t] * y.real();
    }
  }
  // Each step's checked quantity, with its weight.
  scratch.steps.resize(steps);
  for (std::size_t t = 0; t < steps; ++t) {
    const double value = limitOn_ == LimitOn::Max
                             ? phasorAxes({scratch.xRe[t], scratch.xIm[t]}, {scratch.yRe[t], scratch.yIm[t]}).major
                             : std::sqrt(scratch.xRe[t] * scratch.xRe[t] + scratch.xIm[t] * scratch.xIm[t] +
                                         scratch.yRe[t] * scratch.yRe[t] + scratch.yIm[t] * scratch.yIm[t]);
    scratch.steps[t] = {value, weights_[t]};
  }
  return true;
}

bool LoadFields::magneticSteps(double xM, double yM, LoadScratch& scratch, std::span<double> values) const {
  if (!sumSteps(magneticParts_, xM, yM, false, scratch)) {
    return false;
  }
  for (std::size_t t = 0; t < values.size(); ++t) {
    values[t] = scratch.steps[t].value;
  }
  return true;
}

bool LoadFields::statisticsAt(double xM, double yM, bool withElectric, LoadScratch& scratch,
                              PointStatistics& out) const {
  const auto fill = [&](std::span<const double> levels, std::array<double, kStatisticSlots>& slots) {
    timeStatistics(scratch.steps, levels, scratch.statistics);
    const TimeStatistics& s = scratch.statistics;
    slots[statisticSlot(TimeStatistic::Mean)] = s.mean;
    slots[statisticSlot(TimeStatistic::Median)] = s.median;
    slots[statisticSlot(TimeStatistic::P95)] = s.p95;
    slots[statisticSlot(TimeStatistic::P99)] = s.p99;
    slots[statisticSlot(TimeStatistic::Max)] = s.max;
    slots[statisticSlot(TimeStatistic::MaxTime)] = hours_[s.maxStep];
    for (std::size_t k = 0; k < s.above.size(); ++k) {
      slots[statisticSlot(TimeStatistic::Above) + k] = s.above[k];
    }
  };
  out.magnetic = sumSteps(magneticParts_, xM, yM, false, scratch);
  if (out.magnetic) {
    fill(levels_.magnetic, out.b);
  }
  out.electric = withElectric && electric() && sumSteps(electricParts_, xM, yM, true, scratch);
  if (out.electric) {
    fill(levels_.electric, out.e);
  }
  return out.magnetic;
}

}  // namespace quorvel::profile
