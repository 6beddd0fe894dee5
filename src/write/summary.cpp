/*
 * Gathers a run's points one at a time and turns them into the closing summary: the highest fields
 * and where they are, the margins to the limits, and the points left without a field. add() takes
 * the points of the run and addEdge() the right-of-way edges, and both feed the same highest
 * places and exceedance records, which the text functions then only read. Whether a point exceeds
 * a limit is decided through checkedValue, while the margins compare the highest places kept.
 * add() keeps points too near a conductor out of the overall highest values; addEdge() applies no
 * clearance.
 */
#include "write/summary.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "model/precision.h"
#include "values/number_text.h"
#include "values/report_values.h"
#include "write/output.h"

namespace quorvel::profile {

namespace {

std::string unitText(Unit unit) { return unit == Unit::Feet ? "ft" : "m"; }

// A resultant as the report rounds it: hundredths of a mG and thousandths of
// a µT.
// For the pole the value is a single, which converts exactly. With
// --b-unit uT the microtesla come first and the mG in brackets.
std::string resultantText(double mg, bool microteslaFirst) {
  // The microtesla figure is worked from the value itself, not from the rounded milligauss, so one
  // rounding does not build on the other.
  const std::string inMg = fixedOrExponent(hundredths(static_cast<Extended>(mg)), 2) + " mG";
  const std::string inUt = fixedOrExponent(microtesla(static_cast<float>(mg)), 3) + " µT";
  return microteslaFirst ? inUt + " (" + inMg + ")" : inMg + " (" + inUt + ")";
}

// Unlike resultantText, divides the unrounded value and leaves the rounding to the number's
// formatting.
std::string fieldText(double mg, bool microteslaFirst) {
  const std::string inMg = fixedOrExponent(mg, 2) + " mG";
  const std::string inUt = fixedOrExponent(mg / kMilligaussPerMicrotesla, 3) + " µT";
  return microteslaFirst ? inUt + " (" + inMg + ")" : inMg + " (" + inUt + ")";
}

// A difference of fields in the unit shown first.
std::string differenceText(double mg, bool microteslaFirst) {
  return microteslaFirst ? fixedOrExponent(mg / kMilligaussPerMicrotesla, 3) + " µT" : fixedOrExponent(mg, 2) + " mG";
}

// Four significant digits, not four decimals: a ratio of 0.04567 gives "4.567%" and 1.23456 gives
// "123.5%".
std::string ratioPercent(double ratio) { return formatted("%.4g%%", ratio * 100); }

// A value equal to the limit does not exceed it, and a missing value never does; the margin texts
// draw the line at the same place.
bool isAbove(const std::optional<double>& value, double limit) { return value && *value > limit; }

}  // namespace

std::optional<double> checkedValue(const PointField& f, bool electric, LimitOn limitOn) {
  const QuantityRow& checked = quantity(checkedQuantity(electric, limitOn));
  // A point without the magnetic field gives no electric value either, even when the electric one
  // is asked for.
  if (!hasMagneticField(f) || !holds(checked, f)) {
    return std::nullopt;
  }
  // With loads, the statistic over time that --limit-on names; without
  // voltages over time the electric field is the same at every step.
  if (const PointStatistics& s = f.statistics; s.checkedSlot) {
    if (electric ? s.electric : s.magnetic) {
      return (electric ? s.e : s.b)[*s.checkedSlot];
    }
    // Without its statistic the magnetic field has no value to check and must not fall back on the
    // plain one; the electric field goes on to the plain value below.
    if (!electric) {
      return std::nullopt;
    }
  }
  return valueOf(checked, f);
}

// With no conductors, each point is clear. A point exactly at the clearance counts as clear, and
// one inside a conductor has a negative distance to the surface and does not.
bool SurfaceClearance::clears(double x, double y) const {
  return std::all_of(conductors.begin(), conductors.end(), [&](const Conductor& c) {
    const double dx = x - c.x;
    const double dy = y - c.y;
    // Clear at once when well beyond the reach (most points of a run); the
    // exact distance decides only near it.
    const double reach = c.radius + clearanceM;
    // Compares squares to spare the root: with a radius of 0.01 and a clearance of 0.5 the reach
    // is 0.51, its square 0.2601, and a point 3 m away passes at once with 9. The small factor
    // leaves points within rounding of the reach to the exact test.
    if (dx * dx + dy * dy > reach * reach * (1 + 1e-9)) {
      return true;
    }
    return std::hypot(dx, dy) - c.radius >= clearanceM;
  });
}

namespace {

// The distance from a point to a straight piece, its ends going on where
// the piece goes on to infinity.
double distanceToPiece(const SpacePoint& p, const SurfaceClearance::Piece& piece) {
  const double ux = piece.to.xM - piece.from.xM;
  const double uy = piece.to.yM - piece.from.yM;
  const double uz = piece.to.zM - piece.from.zM;
  const double length2 = ux * ux + uy * uy + uz * uz;
  // The foot of the perpendicular as a fraction of the piece, 0 at its start and 1 at its end. A
  // piece of no length would divide by zero, so it takes 0 and is measured as a point.
  double t = length2 > 0
                 ? ((p.xM - piece.from.xM) * ux + (p.yM - piece.from.yM) * uy + (p.zM - piece.from.zM) * uz) / length2
                 : 0;
  // Holds the foot on the piece at each end that is finite. For a piece from x = 0 to 10 and a
  // point at x = 12, 3 m to the side, the fraction 1.2 becomes 1 and the distance is about 3.61;
  // if the piece goes on after its end, 1.2 stays and the distance is 3.
  if (!piece.infiniteBefore) {
    t = std::max(t, 0.0);
  }
  if (!piece.infiniteAfter) {
    t = std::min(t, 1.0);
  }
  return std::hypot(p.xM - (piece.from.xM + t * ux), p.yM - (piece.from.yM + t * uy), p.zM - (piece.from.zM + t * uz));
}

}  // namespace

bool SurfaceClearance::clears(const SpacePoint& point) const {
  const auto clearsPiece = [&](const Piece& piece) {
    return distanceToPiece(point, piece) - piece.radius >= clearanceM;
  };
  // Without an index the pieces are tested one by one, with the same answer but more work.
  if (runs.empty()) {
    return std::all_of(pieces.begin(), pieces.end(), clearsPiece);
  }
  return std::all_of(runs.begin(), runs.end(), [&](const PieceRun& run) {
    // A point outside a run's box is clear of all its pieces without measuring them. The box of an
    // unbounded run covers just the given ends of its pieces, so it proves nothing and the pieces
    // are measured.
    const bool outside = run.bounded && (point.xM < run.low.xM || point.xM > run.high.xM || point.yM < run.low.yM ||
                                         point.yM > run.high.yM || point.zM < run.low.zM || point.zM > run.high.zM);
    return outside || std::all_of(pieces.begin() + static_cast<std::ptrdiff_t>(run.begin),
                                  pieces.begin() + static_cast<std::ptrdiff_t>(run.end), clearsPiece);
  });
}

// Groups neighbouring pieces into runs with a box around each. The boxes are widened by the
// clearance, so this has to run again after the pieces or clearanceM change; clears() would
// otherwise skip pieces by outdated boxes.
void SurfaceClearance::indexPieces() {
  // Long enough that a grid point tests few boxes, short enough that a
  // box stays close about its pieces along a span.
  constexpr std::size_t kPiecesPerRun = 32;
  runs.clear();
  for (std::size_t i = 0; i < pieces.size();) {
    // Both corners start at a point of the first piece, not at the origin, which would stretch the
    // box to take in a place where no piece is.
    PieceRun run{i, i, true, pieces[i].from, pieces[i].from};
    double reach = 0;
    while (run.end < pieces.size() && run.end - run.begin < kPiecesPerRun) {
      const Piece& piece = pieces[run.end];
      const bool unbounded = piece.infiniteBefore || piece.infiniteAfter;
      // A run holds either bounded or unbounded pieces, so one infinite piece does not cost its
      // neighbours their box. The first piece sets the kind and is always taken, which also keeps
      // the outer loop moving: two bounded pieces and an unbounded one give runs of two and one.
      if (unbounded != !run.bounded && run.end > run.begin) {
        break;
      }
      run.bounded = !unbounded;
      ++run.end;
      // The thickest piece sets the reach for the whole run, as the box has to hold for each of
      // its pieces.
      reach = std::max(reach, piece.radius + clearanceM);
      for (const SpacePoint& p : {piece.from, piece.to}) {
        run.low = {std::min(run.low.xM, p.xM), std::min(run.low.yM, p.yM), std::min(run.low.zM, p.zM)};
        run.high = {std::max(run.high.xM, p.xM), std::max(run.high.yM, p.yM), std::max(run.high.zM, p.zM)};
      }
    }
    // Widened by the reach and a margin beyond the distances' rounding, so
    // that a point outside is surely clear of every piece within.
    const auto widened = [&](double v, double by) { return v + by + std::abs(v) * 1e-9; };
    const double by = reach * (1 + 1e-9) + 1e-9;
    // The low corner is negated, widened and negated back so that it moves down: 5 with a reach of
    // 0.5 becomes -(-5 + 0.5) = 4.5, less the small margin.
    run.low = {-widened(-run.low.xM, by), -widened(-run.low.yM, by), -widened(-run.low.zM, by)};
    run.high = {widened(run.high.xM, by), widened(run.high.yM, by), widened(run.high.zM, by)};
    runs.push_back(run);
    i = run.end;
  }
}

// Leaves rule_ empty, which makes this the summary of a list or a profile: points without an
// electric field are listed, and nothing is kept for a height.
Summary::Summary(ExposureLimit limit, LimitOn limitOn, Unit unit, ConductorPhrases phrases, bool microteslaFirst)
    : limit_(std::move(limit)),
      limitOn_(limitOn),
      unit_(unit),
      phrases_(std::move(phrases)),
      microteslaFirst_(microteslaFirst) {}

// The rule makes this a grid's summary: points without an electric field are counted by cause
// instead of listed, and the highest values at the rule's height are kept besides the overall
// ones.
Summary::Summary(ExposureLimit limit, LimitOn limitOn, Unit unit, ConductorPhrases phrases, GridSummaryRule rule,
                 bool microteslaFirst)
    : limit_(std::move(limit)),
      limitOn_(limitOn),
      unit_(unit),
      phrases_(std::move(phrases)),
      microteslaFirst_(microteslaFirst),
      rule_(rule) {}

std::string Summary::where(const AskedLength& x, const AskedLength& y, const std::optional<AskedLength>& z) const {
  const std::string unit = unitText(unit_);
  return "x = " + fixedOrExponent(x.in(unit_), 2) + " " + unit + ", y = " + fixedOrExponent(y.in(unit_), 2) + " " +
         unit + (z ? ", z = " + fixedOrExponent(z->in(unit_), 2) + " " + unit : std::string());
}

void Summary::keepHighest(std::optional<Place>& place, QuantityId id, const PointRow& row) {
  const QuantityRow& entry = quantity(id);
  if (!holds(entry, row.field)) {
    return;
  }
  const double value = valueOf(entry, row.field);
  // Strictly greater, so of equal values the first point added keeps the place: after 3, 5 and 5
  // it is the second point. The ratio stored is the one at that same point.
  if (!place || value > place->value) {
    place = Place{row.asked.x, row.asked.y, value, valueOf(limitRatioOf(entry), row.field), row.asked.z};
  }
}

void Summary::add(const PointRow& row) {
  ++points_;
  const PointField& f = row.field;
  // Exceeded where the quantity checked against a field's limit is above
  // it; a point without the magnetic field has neither.
  const auto exceeds = [&](bool electric, double limit) { return isAbove(checkedValue(f, electric, limitOn_), limit); };
  // The points nearer a conductor than the clearance are left out of the
  // highest values, and so of what exceeds a limit: the exit status of
  // --check and the margin judge the same points.
  const bool clear = row.asked.z
                         ? clearance_.clears(SpacePoint{row.asked.x.in(Unit::Meters), row.asked.y.in(Unit::Meters),
                                                        row.asked.z->in(Unit::Meters)})
                         : clearance_.clears(row.asked.x.in(Unit::Meters), row.asked.y.in(Unit::Meters));
  // Comes ahead of the returns below, so that a point without a field or too near a conductor is
  // still passed on, as one that does not exceed.
  magneticOver_.add(row.asked.x, row.asked.y, clear && exceeds(false, limit_.milligauss));
  electricOver_.add(row.asked.x, row.asked.y, clear && exceeds(true, limit_.electric.kvPerM));
  if (!hasMagneticField(f)) {
    // Counted even when the list below is full; pointsText works out from the counts how many
    // points it did not name.
    ++(f.status == PointStatus::InsideConductor ? inside_ : beyond_);
    if (listed_.size() < kListedWithoutField) {
      listed_.push_back("  no field at " + where(row.asked.x, row.asked.y, row.asked.z) + ": " +
                        pointClause(f, phrases_));
    }
    return;
  }
  const double y = row.asked.y.in(Unit::Meters);
  // Heights are compared in metres with a tolerance, since the same height converted from feet may
  // differ in its last digits. This stands before the clearance test, so the values at the height
  // include points near a conductor.
  if (rule_ && std::fabs(y - rule_->height.in(Unit::Meters)) < 1e-9) {
    keepHighest(heightResultant_, Quantity::Resultant, row);
    keepHighest(heightElectric_, Quantity::EResultant, row);
  }
  if (!clear) {
    ++nearer_;
    // addElectric is not reached from here, so a grid's near points without an electric field are
    // counted now or would be missing from withoutElectricText.
    if (rule_ && f.electric != ElectricStatus::Ok && f.electric != ElectricStatus::NoVoltage) {
      ++(f.electric == ElectricStatus::BelowGround ? belowGround_ : insideForElectric_);
    }
    return;
  }
  ++judged_;
  if (time_) {
    // Sees the points that passed the clearance; the edges are not given to it by addEdge.
    time_->add(row);
  }
  addElectric(row);
  keepHighest(highestResultant_, Quantity::Resultant, row);
  // highestText and limitText read highestMax_ after testing highestResultant_ alone, so both have
  // to be kept from the same points.
  keepHighest(highestMax_, Quantity::Max, row);
  keepHighestCorona(row);
}

void Summary::keepHighestCorona(const PointRow& row) {
  for (const QuantityRow& entry : pointQuantities()) {
    if (!entry.corona || !holds(entry, row.field)) {
      continue;
    }
    std::optional<Place>& place = highestCorona_[idOf(entry).index];
    const double value = valueOf(entry, row.field);
    if (!place || value > place->value) {
      // Stored directly and not through keepHighest, which would look up a limit ratio; the ratio
      // here is a plain 0 and coronaText does not print it. The place has no z.
      place = Place{row.asked.x, row.asked.y, value, 0};
    }
  }
}

// The corona's quantities at an edge, each as its table heading names it.
std::string Summary::coronaEdge(const PointField& edge) const {
  // Each part brings its own leading "; ", so an edge without corona quantities adds nothing to
  // its line.
  std::string text;
  for (const QuantityRow& entry : pointQuantities()) {
    if (entry.corona && holds(entry, edge)) {
      text += "; " + std::string(entry.heading) + " " + fixedOrExponent(valueOf(entry, edge), entry.decimals);
    }
  }
  return text;
}

// The highest value of each corona quantity and where, as its table
// heading names it.
std::string Summary::coronaText() const {
  // Asks whether corona was wanted at all; when it was and no point had a level, the last line
  // says so instead of leaving a gap.
  if (!corona_) {
    return "";
  }
  std::string text;
  for (const QuantityRow& entry : pointQuantities()) {
    if (const std::optional<Place>& place = highestCorona_[idOf(entry).index]; entry.corona && place) {
      text += "  highest " + std::string(entry.heading) + ": " + fixedOrExponent(place->value, entry.decimals) +
              " at " + where(place->x, place->y) + "\n";
    }
  }
  return text.empty() ? "  no point has a corona level to show\n" : text;
}

std::optional<Summary::Highest> Summary::highestChecked(bool electric) const {
  const bool onMax = limitOn_ == LimitOn::Max;
  // The same place from which limitText and electricText take their margins, so a comparison built
  // on it agrees with the summary.
  const std::optional<Place>& place =
      electric ? (onMax ? highestEMax_ : highestEResultant_) : (onMax ? highestMax_ : highestResultant_);
  return place ? std::optional(Highest{place->x, place->y, place->value, place->z}) : std::nullopt;
}

void Summary::addEdge(const PointRow& edge) {
  // Kept even when the edge has no field, so that the edges stay in step for a reader that goes by
  // their position.
  edgeFields_.push_back(edge.field);
  const PointField& f = edge.field;
  const std::optional<double> magnetic = checkedValue(f, false, limitOn_);
  const std::optional<double> electric = checkedValue(f, true, limitOn_);
  // The line is put together now and not in text(), so the edge limits have to be set before the
  // edges are added.
  std::string line = "  right-of-way edge at " + where(edge.asked.x, edge.asked.y) + ": ";
  if (!hasMagneticField(f)) {
    line += "no field: " + pointClause(f, phrases_);
  } else {
    line += "resultant " + resultantText(f[Quantity::Resultant], microteslaFirst_) + ", maximum field " +
            fieldText(f[Quantity::Max], microteslaFirst_) + ", " + ratioPercent(f[Quantity::LimitRatio]) +
            " of the limit";
    if (edgeLimit_.magnetic) {
      line += ", " + ratioPercent(*magnetic / edgeLimit_.magnetic->milligauss) + " of the edge limit";
    }
    line += electricEdge(f);
    if (electric && edgeLimit_.electric) {
      line += ", " + ratioPercent(*electric / edgeLimit_.electric->kvPerM) + " of the electric edge limit";
    }
    line += coronaEdge(f);
  }
  edges_.push_back(line);
  // An edge is a point of the run: its fields count in the highest values
  // and against the limit, and against the edge limit besides.
  const AskedLength& x = edge.asked.x;
  const AskedLength& y = edge.asked.y;
  magneticOver_.addApart(x, y, isAbove(magnetic, limit_.milligauss));
  electricOver_.addApart(x, y, isAbove(electric, limit_.electric.kvPerM));
  if (edgeLimit_.magnetic) {
    magneticEdgeOver_.addApart(x, y, isAbove(magnetic, edgeLimit_.magnetic->milligauss));
  }
  if (edgeLimit_.electric) {
    electricEdgeOver_.addApart(x, y, isAbove(electric, edgeLimit_.electric->kvPerM));
  }
  // The exceedance records above have been told of this edge by now; without a field it has
  // nothing to offer the highest values.
  if (!hasMagneticField(f)) {
    return;
  }
  ++judged_;
  keepHighest(highestResultant_, Quantity::Resultant, edge);
  keepHighest(highestMax_, Quantity::Max, edge);
  keepHighestCorona(edge);
  // Holds the higher of the edges in the checked quantity, apart from the run's highest, for
  // edgeMarginText.
  keepHighest(edgeMagnetic_, checkedQuantity(false, limitOn_), edge);
  // With any other electric status edgeElectric_ stays as it was; if no edge sets it,
  // edgeMarginText reports that none has a field to check.
  if (f.electric == ElectricStatus::Ok) {
    keepHighest(highestEResultant_, Quantity::EResultant, edge);
    keepHighest(highestEMax_, Quantity::EMax, edge);
    keepHighest(edgeElectric_, checkedQuantity(true, limitOn_), edge);
  }
}

// The edge limit of a field, what the highest edge's value is to it, and
// with --check the edges that exceed it; nothing without an edge limit.
std::string Summary::edgeMarginText(bool electric) const {
  const std::optional<Place>& place = electric ? edgeElectric_ : edgeMagnetic_;
  // The two edge limits are independent: either may be set without the other.
  if (electric ? !edgeLimit_.electric : !edgeLimit_.magnetic) {
    return "";
  }
  const bool onMax = limitOn_ == LimitOn::Max;
  const std::string field = electric ? "electric " : "";
  std::string text =
      "  " + field + "edge limit: " + (electric ? edgeLimit_.electric->description : edgeLimit_.magnetic->description) +
      ", checked against the " + (onMax ? "maximum field" : "resultant") + " at the right-of-way edges\n";
  if (!place) {
    return text + "  no right-of-way edge has " + (electric ? "an electric" : "a") + " field to check\n";
  }
  const double limit = electric ? edgeLimit_.electric->kvPerM : static_cast<double>(edgeLimit_.magnetic->milligauss);
  const auto difference = [&](double value) {
    return electric ? fixedOrExponent(value, 3) + " kV/m" : differenceText(value, microteslaFirst_);
  };
  const std::string what =
      std::string("the higher edge's ") +
      (electric ? (onMax ? "maximum electric field" : "electric field") : (onMax ? "maximum field" : "resultant"));
  // Worked afresh because the ratio stored in the place refers to the run's limit, not the edge's.
  // An edge value of 150 against an edge limit of 200 gives 0.75, shown as 75% and 50 below.
  const double ratio = place->value / limit;
  if (place->value <= limit) {
    return text + "  " + field + "edge margin: " + what + " is " + ratioPercent(ratio) + " of the " + field +
           "edge limit, " + difference(limit - place->value) + " below it\n";
  }
  text += "  " + field + "edge margin: " + what + " EXCEEDS the " + field + "edge limit by " +
          difference(place->value - limit) + " (" + formatted("%.4g", ratio) + " times the " + field + "edge limit)\n";
  if (namesStretches_) {
    text += "  where it exceeds the " + field + "edge limit:\n" +
            (electric ? electricEdgeOver_ : magneticEdgeOver_).text(unit_);
  }
  return text;
}

// The count of the points and of those without a field, and the lines
// that list or count them.
std::string Summary::pointsText() const {
  std::string text = formatted("  points: %zu", points_);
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
  // What was counted less what was named: twelve points without a field and five lines leave
  // seven. Whatever adds a line to listed_ must also raise one of these counts, or the unsigned
  // difference wraps. A grid does not list its points below the ground, so they are left out here.
  if (const std::size_t more = inside_ + beyond_ + (rule_ ? 0 : belowGround_) - listed_.size(); more != 0) {
    text += formatted("  and %zu more without a field\n", more);
  }
  return text;
}

// A grid's points without an electric field, counted by cause.
std::string Summary::withoutElectricText() const {
  const std::size_t withoutElectric = belowGround_ + insideForElectric_;
  if (withoutElectric == 0) {
    return "";
  }
  std::string causes;
  if (belowGround_ != 0) {
    causes = formatted("%zu below the ground", belowGround_);
  }
  if (insideForElectric_ != 0) {
    // The comma is needed just when the ground has already been named as a cause.
    causes += (causes.empty() ? "" : ", ") + formatted("%zu inside a conductor", insideForElectric_);
  }
  return formatted("  no electric field at %zu points: ", withoutElectric) + causes + "\n";
}

// The highest values and the right-of-way edges.
std::string Summary::highestText() const {
  std::string text;
  if (highestResultant_) {
    text += "  highest resultant:     " + resultantText(highestResultant_->value, microteslaFirst_) + " at " +
            where(highestResultant_->x, highestResultant_->y, highestResultant_->z) + "\n";
    text += "  highest maximum field: " + fieldText(highestMax_->value, microteslaFirst_) + " at " +
            where(highestMax_->x, highestMax_->y, highestMax_->z) + "\n";
  } else {
    text += "  no point has a field to show\n";
  }
  for (const std::string& line : edges_) {
    text += line + "\n";
  }
  return text;
}

// The magnetic limit, and the margin of the highest checked value to it
// with the stretches where it is exceeded.
std::string Summary::limitText() const {
  const bool onMax = limitOn_ == LimitOn::Max;
  std::string text =
      "  limit: " + limit_.description + ", checked against the " + (onMax ? "maximum field" : "resultant") + "\n";
  // With no highest value there is no margin to state, so the limit stands alone.
  if (!highestResultant_) {
    return text;
  }
  const Place& checked = onMax ? *highestMax_ : *highestResultant_;
  const std::string what = onMax ? "the highest maximum field" : "the highest resultant";
  const double limitMg = limit_.milligauss;
  const double peak = checked.value;
  if (peak <= limitMg) {
    // The percentage is the ratio kept with the point, while the distance to the limit is worked
    // from the value here.
    return text + "  margin: " + what + " is " + ratioPercent(checked.ratio) + " of the limit, " +
           differenceText(limitMg - peak, microteslaFirst_) + " below it\n";
  }
  text += "  margin: " + what + " EXCEEDS the limit by " + differenceText(peak - limitMg, microteslaFirst_) + " (" +
          formatted("%.4g", static_cast<double>(checked.ratio)) + " times the limit)\n";
  if (namesStretches_) {
    text += "  where it exceeds the limit:\n" + magneticOver_.text(unit_);
  }
  return text;
}

std::string Summary::text() const {
  // At most one of clearanceText and gridText speaks of the points left out: the first is empty
  // for a grid, and the second is asked for a grid alone.
  std::string text = "\nSummary\n" + pointsText() + clearanceText();
  if (rule_) {
    text += gridText() + withoutElectricText();
  }
  text += highestText() + limitText();
  if (time_) {
    text += time_->text([this](const AskedLength& x, const AskedLength& y,
                               const std::optional<AskedLength>& z) { return where(x, y, z); },
                        limit_);
  }
  // Without a magnetic value the magnetic edge margin is dropped. The electric edge margin is not
  // called here in either case, because electricText ends with it.
  if (!highestResultant_) {
    return text + electricText() + coronaText();
  }
  return text + edgeMarginText(false) + electricText() + coronaText();
}

// The electric field's part of the summary, apart from the magnetic one's.

namespace {

std::string kvText(double kvPerM) { return fixedOrExponent(kvPerM, 3) + " kV/m"; }

std::string electricRatioPercent(double ratio) { return formatted("%.4g%%", ratio * 100); }

}  // namespace

void Summary::addElectric(const PointRow& row) {
  const PointField& f = row.field;
  // A run without voltages is not short of a field, so such a point is neither counted nor listed.
  if (f.electric == ElectricStatus::NoVoltage) {
    return;
  }
  if (f.electric != ElectricStatus::Ok) {
    if (rule_) {
      ++(f.electric == ElectricStatus::BelowGround ? belowGround_ : insideForElectric_);
      return;
    }
    // Shares inside_ with add() without counting a point twice, since add() returns before this
    // call when the magnetic field is missing. Any status other than below the ground counts as
    // inside a conductor.
    ++(f.electric == ElectricStatus::BelowGround ? belowGround_ : inside_);
    if (listed_.size() < kListedWithoutField) {
      listed_.push_back("  no electric field at " + where(row.asked.x, row.asked.y) + ": " +
                        electricClause(f, phrases_));
    }
    return;
  }
  // Both are kept together from points whose electric field is solved; electricText tests the
  // first and then reads the second as well.
  keepHighest(highestEResultant_, Quantity::EResultant, row);
  keepHighest(highestEMax_, Quantity::EMax, row);
}

// How many points of a list or a profile the clearance left out (a grid's
// summary says so with its clearance).
std::string Summary::clearanceText() const {
  if (rule_ || nearer_ == 0) {
    return "";
  }
  return formatted("  %zu point%s within ", nearer_, nearer_ == 1 ? "" : "s") +
         fixedOrExponent(clearance_.clearance.in(unit_), 2) + " " + unitText(unit_) +
         " of a conductor's surface left out of the highest values and the check (--clearance)\n";
}

// The clearance the highest values keep, and the highest values at the
// profile's height.
std::string Summary::gridText() const {
  const std::string unit = unitText(unit_);
  std::string text = "  highest values over the points at least " + fixedOrExponent(clearance_.clearance.in(unit_), 2) +
                     " " + unit + " from every conductor's surface";
  text += nearer_ == 0 ? std::string("\n") : formatted(" (%zu nearer points left out)\n", nearer_);
  const std::string height = fixedOrExponent(rule_->height.in(unit_), 2) + " " + unit;
  // Empty when no point with a resultant lay at the rule's height, which the other branch reports
  // as a missing row.
  if (heightResultant_) {
    text += "  at the height " + height + ": highest resultant " +
            resultantText(heightResultant_->value, microteslaFirst_) +
            " at x = " + fixedOrExponent(heightResultant_->x.in(unit_), 2) + " " + unit;
    // Tested separately, as the height can have a resultant but no electric value, for instance in
    // a run without voltages.
    if (heightElectric_) {
      text += ", highest electric field " + kvText(heightElectric_->value) +
              " at x = " + fixedOrExponent(heightElectric_->x.in(unit_), 2) + " " + unit;
    }
    text += "\n";
  } else {
    text += "  the grid has no row at the height " + height + "\n";
  }
  return text;
}

std::string Summary::electricEdge(const PointField& edge) const {
  // Returns text that carries on addEdge's line: nothing without a voltage, otherwise a clause
  // with its own leading semicolon.
  if (edge.electric == ElectricStatus::NoVoltage) {
    return "";
  }
  if (edge.electric != ElectricStatus::Ok) {
    return "; no electric field: " + electricClause(edge, phrases_);
  }
  return "; electric field " + kvText(edge[Quantity::EResultant]) + ", maximum " + kvText(edge[Quantity::EMax]) + ", " +
         electricRatioPercent(edge[Quantity::ELimitRatio]) + " of the electric limit";
}

std::string Summary::electricText() const {
  // Comes first so that a run in three dimensions gets this reason even when magneticOnly_ is set
  // too.
  if (spaceOnly_) {
    return "  lines in three dimensions: the magnetic field alone is solved\n";
  }
  if (magneticOnly_) {
    return "  no conductor has a voltage: the run is magnetic only\n";
  }
  const bool onMax = limitOn_ == LimitOn::Max;
  const std::string limitLine = "  electric limit: " + limit_.electric.description + ", checked against the " +
                                (onMax ? "maximum field" : "resultant") + "\n";
  // The limit is still named when there is nothing to hold against it, but the margins, the edges'
  // included, are left out.
  if (!highestEResultant_) {
    return "  no point has an electric field to show\n" + limitLine;
  }
  std::string text = "  highest electric field:         " + kvText(highestEResultant_->value) + " at " +
                     where(highestEResultant_->x, highestEResultant_->y, highestEResultant_->z) + "\n";
  text += "  highest maximum electric field: " + kvText(highestEMax_->value) + " at " +
          where(highestEMax_->x, highestEMax_->y, highestEMax_->z) + "\n";
  text += limitLine;
  const Place& checked = onMax ? *highestEMax_ : *highestEResultant_;
  const std::string what = onMax ? "the highest maximum electric field" : "the highest electric field";
  const double limit = limit_.electric.kvPerM;
  // Meeting the limit exactly counts as within it, as in limitText, and is shown as a margin of
  // zero below it.
  if (checked.value <= limit) {
    text += "  electric margin: " + what + " is " + electricRatioPercent(checked.ratio) + " of the electric limit, " +
            kvText(limit - checked.value) + " below it\n";
  } else {
    text += "  electric margin: " + what + " EXCEEDS the electric limit by " + kvText(checked.value - limit) + " (" +
            formatted("%.4g", checked.ratio) + " times the limit)\n";
    if (namesStretches_) {
      text += "  where it exceeds the electric limit:\n" + electricOver_.text(unit_);
    }
  }
  return text + edgeMarginText(true);
}

}  // namespace quorvel::profile
