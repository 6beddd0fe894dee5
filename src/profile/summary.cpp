/*
 * Gathers a run's results into the closing text while keeping only counts, the highest values with
 * their places, and a few finished lines. Each point goes through add, which hands it on to
 * addElectric only when it has a magnetic field; edges and notes are stored as text in the order
 * they arrive. text() then puts the parts together without changing any state, ending with the
 * electric field's part. A point adds at most one to the counts of points without a field, and the
 * list of such points shares one cap for both fields.
 */
#include "profile/summary.h"

#include <utility>

#include "model/precision.h"
#include "profile/figures.h"
#include "profile/output.h"
#include "values/report_values.h"

namespace quorvel::profile {

namespace {

std::string unitText(Unit unit) { return unit == Unit::Feet ? "ft" : "m"; }

// A resultant as the report rounds it: hundredths of a mG and thousandths of
// a µT.
// For the pole the value is a single, which converts exactly.
std::string resultantText(double mg) {
  return fixedOrExponent(hundredths(static_cast<Extended>(mg)), 2) + " mG (" +
         fixedOrExponent(microtesla(static_cast<float>(mg)), 3) + " µT)";
}

// Unlike resultantText, this formats the double directly, without first rounding it through
// hundredths() or narrowing it to a single for the µT figure.
std::string fieldText(double mg) {
  return fixedOrExponent(mg, 2) + " mG (" + fixedOrExponent(static_cast<double>(mg) / kMilligaussPerMicrotesla, 3) +
         " µT)";
}

// Four significant digits of the percentage: a ratio of 0.5 gives "50%" and 1.5 gives "150%".
std::string ratioPercent(double ratio) { return formatted("%.4g%%", ratio * 100); }

}  // namespace

Summary::Summary(ExposureLimit limit, LimitOn limitOn, Unit unit, ConductorPhrases phrases)
    : limit_(std::move(limit)), limitOn_(limitOn), unit_(unit), phrases_(std::move(phrases)) {}

std::string Summary::where(const AskedLength& x, const AskedLength& y) const {
  const std::string unit = unitText(unit_);
  return "x = " + fixedOrExponent(x.in(unit_), 2) + " " + unit + ", y = " + fixedOrExponent(y.in(unit_), 2) + " " +
         unit;
}

void Summary::add(const PointRow& row) {
  ++points_;
  const PointField& f = row.field;
  // Such a point is counted once and left there: its electric field is not looked at, so it can't
  // be counted or listed a second time.
  if (!hasMagneticField(f)) {
    ++(f.status == PointStatus::InsideConductor ? inside_ : beyond_);
    if (listed_.size() < kListedWithoutField) {
      listed_.push_back("  no field at " + where(row.asked.x, row.asked.y) + ": " + pointClause(f, phrases_));
    }
    return;
  }
  addElectric(row);
  // The strict comparison keeps the first of several equal points. The first point with a field
  // sets both this place and highestMax_, so the two are either both present or both empty, which
  // text() relies on.
  if (!highestResultant_ || f.resultantMg > highestResultant_->value) {
    // A row carries a single ratio, for the quantity that limitOn_ selects. It is stored with both
    // places, but only the checked place's ratio is meaningful for the margin.
    highestResultant_ = Place{row.asked.x, row.asked.y, f.resultantMg, f.limitRatio};
  }
  if (!highestMax_ || f.maxMg > highestMax_->value) {
    highestMax_ = Place{row.asked.x, row.asked.y, f.maxMg, f.limitRatio};
  }
}

// An edge is only described: it changes neither the count of points nor the highest values, so a
// field that peaks at an edge does not affect the margin.
void Summary::addEdge(const PointRow& edge) {
  std::string line = "  right-of-way edge at " + where(edge.asked.x, edge.asked.y) + ": ";
  if (!hasMagneticField(edge.field)) {
    line += "no field: " + pointClause(edge.field, phrases_);
  } else {
    line += "resultant " + resultantText(edge.field.resultantMg) + ", maximum field " + fieldText(edge.field.maxMg) +
            ", " + ratioPercent(edge.field.limitRatio) + " of the limit";
    line += electricEdge(edge.field);
  }
  edges_.push_back(line);
}

std::string Summary::text() const {
  std::string text = "\nSummary\n";
  text += formatted("  points: %zu", points_);
  if (inside_ != 0) {
    text += formatted(", %zu inside a conductor", inside_);
  }
  if (beyond_ != 0) {
    text += formatted(", %zu beyond range", beyond_);
  }
  if (belowGround_ != 0) {
    text += formatted(", %zu below the ground", belowGround_);
  }
  text += "\n";
  for (const std::string& line : notes_) {
    text += line + "\n";
  }
  for (const std::string& line : listed_) {
    text += line + "\n";
  }
  // Each listed line belongs to a point in one of these counts, so the subtraction can't go below
  // zero. With 13 points without a field, 10 are listed and "3 more" is printed.
  if (const std::size_t more = inside_ + beyond_ + belowGround_ - listed_.size(); more != 0) {
    text += formatted("  and %zu more without a field\n", more);
  }
  if (highestResultant_) {
    text += "  highest resultant:     " + resultantText(highestResultant_->value) + " at " +
            where(highestResultant_->x, highestResultant_->y) + "\n";
    text += "  highest maximum field: " + fieldText(highestMax_->value) + " at " +
            where(highestMax_->x, highestMax_->y) + "\n";
  } else {
    text += "  no point has a field to show\n";
  }
  for (const std::string& line : edges_) {
    text += line + "\n";
  }
  const bool onMax = limitOn_ == LimitOn::Max;
  text += "  limit: " + limit_.description + ", checked against the " + (onMax ? "maximum field" : "resultant") + "\n";
  // Without a peak there is no margin to give, but the electric limit is still stated.
  if (!highestResultant_) {
    return text + electricText();
  }
  const Place& checked = onMax ? *highestMax_ : *highestResultant_;
  const std::string what = onMax ? "the highest maximum field" : "the highest resultant";
  const double limitMg = limit_.milligauss;
  const double peak = checked.value;
  // A peak equal to the limit counts as within it. For a limit of 200 mG, a peak of 150 is 50 mG
  // below, while 250 exceeds it by 50 mG and is shown as 1.25 times the limit.
  if (peak <= limitMg) {
    text += "  margin: " + what + " is " + ratioPercent(checked.ratio) + " of the limit, " +
            fixedOrExponent(limitMg - peak, 2) + " mG below it\n";
  } else {
    text += "  margin: " + what + " EXCEEDS the limit by " + fixedOrExponent(peak - limitMg, 2) + " mG (" +
            formatted("%.4g", static_cast<double>(checked.ratio)) + " times the limit)\n";
  }
  return text + electricText();
}

// The electric field's part of the summary, apart from the magnetic one's.

namespace {

std::string kvText(double kvPerM) { return fixedOrExponent(kvPerM, 3) + " kV/m"; }

std::string electricRatioPercent(double ratio) { return formatted("%.4g%%", ratio * 100); }

}  // namespace

// Called only for points with a magnetic field. A point refused here therefore still counts for
// the magnetic peaks, though it appears among the points without a field.
void Summary::addElectric(const PointRow& row) {
  const PointField& f = row.field;
  if (f.electric != ElectricStatus::Ok) {
    ++(f.electric == ElectricStatus::BelowGround ? belowGround_ : inside_);
    if (listed_.size() < kListedWithoutField) {
      listed_.push_back("  no electric field at " + where(row.asked.x, row.asked.y) + ": " +
                        electricClause(f, phrases_));
    }
    return;
  }
  // As with the magnetic peaks, the first of equal values stays, and both electric places are set
  // by the same first point.
  if (!highestEResultant_ || f.eResultantKvM > highestEResultant_->value) {
    highestEResultant_ = ElectricPlace{row.asked.x, row.asked.y, f.eResultantKvM, f.eLimitRatio};
  }
  if (!highestEMax_ || f.eMaxKvM > highestEMax_->value) {
    highestEMax_ = ElectricPlace{row.asked.x, row.asked.y, f.eMaxKvM, f.eLimitRatio};
  }
}

// The text starts with a semicolon because addEdge appends it to a line that already gives the
// magnetic field.
std::string Summary::electricEdge(const PointField& edge) const {
  if (edge.electric != ElectricStatus::Ok) {
    return "; no electric field: " + electricClause(edge, phrases_);
  }
  return "; electric field " + kvText(edge.eResultantKvM) + ", maximum " + kvText(edge.eMaxKvM) + ", " +
         electricRatioPercent(edge.eLimitRatio) + " of the electric limit";
}

std::string Summary::electricText() const {
  const bool onMax = limitOn_ == LimitOn::Max;
  const std::string limitLine = "  electric limit: " + limit_.electric.description + ", checked against the " +
                                (onMax ? "maximum field" : "resultant") + "\n";
  // This also covers a run with no magnetic field anywhere, since addElectric is then never
  // reached. The limit line is kept, but no margin follows.
  if (!highestEResultant_) {
    return "  no point has an electric field to show\n" + limitLine;
  }
  std::string text = "  highest electric field:         " + kvText(highestEResultant_->value) + " at " +
                     where(highestEResultant_->x, highestEResultant_->y) + "\n";
  text += "  highest maximum electric field: " + kvText(highestEMax_->value) + " at " +
          where(highestEMax_->x, highestEMax_->y) + "\n";
  text += limitLine;
  // Reading highestEMax_ after testing only highestEResultant_ depends on addElectric setting the
  // two together.
  const ElectricPlace& checked = onMax ? *highestEMax_ : *highestEResultant_;
  const std::string what = onMax ? "the highest maximum electric field" : "the highest electric field";
  const double limit = limit_.electric.kvPerM;
  // The same rule as for the magnetic margin: a value exactly at the limit is reported as 0 below
  // it, not as exceeding it.
  if (checked.value <= limit) {
    text += "  electric margin: " + what + " is " + electricRatioPercent(checked.ratio) + " of the electric limit, " +
            kvText(limit - checked.value) + " below it\n";
  } else {
    text += "  electric margin: " + what + " EXCEEDS the electric limit by " + kvText(checked.value - limit) + " (" +
            formatted("%.4g", checked.ratio) + " times the limit)\n";
  }
  return text;
}

}  // namespace quorvel::profile
