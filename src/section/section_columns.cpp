/*
 * Defines the columns of a section file as one constant table and the checks of the values typed
 * into them. Each row ties a header name to a member of Conductor, either as text or through a
 * pair of functions that read and store a number, and names the rule its values obey. valueProblem
 * and textProblem pick their test by that rule and return the reason for a refusal, or nothing
 * when the value passes; adding file and line is left to the caller. The table does not change
 * after compilation, so references to it stay valid.
 */
#include "section/section_columns.h"

#include <cmath>
#include <stdexcept>
#include <type_traits>

#include "values/diameter_slip.h"
#include "values/escaped_text.h"
#include "values/number_text.h"

namespace quorvel::section {

namespace {

// The default for a column's blank test: the value is written whatever it is.
constexpr bool never(const Conductor& /*c*/) { return false; }
// An induced current is left for the reader to induce again, and none is
// written for a conductor that carries none.
bool whenInduced(const Conductor& c) { return c.induced || carriesNoCurrent(c); }

// A row of the table: a text column.
constexpr SectionColumn textColumn(std::string_view name, ColumnRule rule, std::string_view meaning,
                                   std::string Conductor::*text) {
  // A text column has a member pointer and no number functions; numberColumn does the reverse.
  // Code walking the table must check which it has before using either.
  return {name, ColumnKind::Text, rule, false, meaning, text, nullptr, nullptr, never};
}

// The member is a template argument, so each column gets a function of its own whose plain address
// fits in the constant table.
template <auto Member>
double numberOf(const Conductor& c) {
  return static_cast<double>(c.*Member);
}

template <auto Member>
void storeNumber(Conductor& c, double value) {
  // decltype of c.*Member is a reference, which must be removed before the cast. A cast to a whole
  // number type drops any fraction silently, so values need valueProblem's check first: it refuses
  // a bundle of 2.5.
  c.*Member = static_cast<std::remove_reference_t<decltype(c.*Member)>>(value);
}

// A row of the table: a column of numbers held in `Member`.
template <auto Member>
constexpr SectionColumn numberColumn(std::string_view name, ColumnKind kind, ColumnRule rule, std::string_view meaning,
                                     bool (*blank)(const Conductor&) = never) {
  return {name, kind, rule, false, meaning, nullptr, numberOf<Member>, storeNumber<Member>, blank};
}

// A required column of lengths.
template <auto Member>
constexpr SectionColumn requiredLength(std::string_view name, std::string_view meaning) {
  // The rule is Any because a position may be 0 or negative, as y is below the ground.
  SectionColumn column = numberColumn<Member>(name, ColumnKind::Length, ColumnRule::Any, meaning);
  column.required = true;
  return column;
}

using K = ColumnKind;
using R = ColumnRule;

// The order here is the order in which nearColumnName tries the names. The count must change along
// with the rows: one row too many does not compile, but one too few leaves a blank column at the
// end without complaint. For the diameters, resistance and gmr, a member not above 0 means not
// given and is blank.
constexpr std::array<SectionColumn, kSectionColumnCount> kColumns{{
    textColumn("name", R::Name, "how outputs name it (its number in the set when blank)", &Conductor::name),
    textColumn("circuit", R::Any, "groups a circuit's conductors", &Conductor::circuit),
    requiredLength<&Conductor::xM>("x", "horizontal position, m"),
    requiredLength<&Conductor::yM>("y", "height, m (negative below the ground)"),
    numberColumn<&Conductor::amps>("amps", K::Number, R::Any,
                                   "RMS current of the whole bundle, A (below 0 flowing the other way)", whenInduced),
    numberColumn<&Conductor::phaseDeg>("phase", K::Number, R::Any,
                                       "phase angle of its voltage, and of its current unless current_phase is given, "
                                       "degrees",
                                       whenInduced),
    {"current_phase", K::Number, R::Any, false,
     "phase angle of its current where it differs from its voltage's, degrees (default phase)", nullptr,
     currentAngleDeg, [](Conductor& c, double value) { c.currentPhaseDeg = value; },
     [](const Conductor& c) { return c.induced || !c.currentPhaseDeg; }},
    numberColumn<&Conductor::kvLineToLine>("kv", K::Number, R::Voltage,
                                           "its circuit's voltage, kV line to line RMS; 0 grounded"),
    numberColumn<&Conductor::diameterM>("diameter", K::Length, R::Diameter,
                                        "each subconductor's diameter, m (needed above the ground)",
                                        [](const Conductor& c) { return !(c.diameterM > 0); }),
    numberColumn<&Conductor::subconductors>("bundle", K::Count, R::Subconductors, "the number of subconductors"),
    numberColumn<&Conductor::bundleDiameterM>("bundle_diameter", K::Length, R::BundleDiameter,
                                              "the circle through the subconductors' centres, m",
                                              [](const Conductor& c) { return !(c.bundleDiameterM > 0); }),
    numberColumn<&Conductor::shielded>("shielded", K::YesNo, R::YesOrNo,
                                       "yes for a cable whose sheath keeps its electric field in"),
    numberColumn<&Conductor::resistanceOhmKm>("resistance", K::Resistance, R::AboveZero,
                                              "each subconductor's AC resistance at the line's frequency, ohm/km",
                                              [](const Conductor& c) { return !(c.resistanceOhmKm > 0); }),
    numberColumn<&Conductor::gmrM>("gmr", K::Length, R::Gmr, "each subconductor's geometric mean radius, m",
                                   [](const Conductor& c) { return !(c.gmrM > 0); }),
    textColumn("sheath_of", R::Any,
               "the name of the core whose metallic sheath (or screen) it is, at the core's place; its diameter the "
               "sheath's mean one, its resistance the whole sheath's",
               &Conductor::sheathOf),
    textColumn("bonding", R::Bonding, "a sheath's bonding: both-ends, single-point or cross-bonded",
               &Conductor::bonding),
    numberColumn<&Conductor::open>("open", K::YesNo, R::YesOrNo,
                                   "yes for a conductor that carries no current (a fence, a pipeline, a "
                                   "communication pair): the voltage induced along it is worked out"),
}};

std::string quoted(std::string_view shown) { return quotedText(shown); }

// The significant digits of a bound a refusal gives.
constexpr int kShownDigits = 6;

}  // namespace

const std::array<SectionColumn, kSectionColumnCount>& sectionColumns() { return kColumns; }

// The name must match exactly. An unknown one is a mistake in the program and not in a file, hence
// logic_error instead of SectionError.
const SectionColumn& sectionColumn(std::string_view name) {
  for (const SectionColumn& column : kColumns) {
    if (column.name == name) {
      return column;
    }
  }
  throw std::logic_error("no section column " + std::string(name));
}

// Resistance is written with the suffix of the first unit in kResistanceUnits, so reordering that
// list changes the header; other columns are written under their bare names.
std::string writtenHeaderName(const SectionColumn& column) {
  return std::string(column.name) +
         (column.kind == ColumnKind::Resistance ? "_" + std::string(kResistanceUnits[0].suffix) : "");
}

// Shared by section files and load files. 0 passes as grounded, and so does the highest voltage
// itself. A nan would pass both comparisons, so callers must refuse it beforehand.
std::optional<std::string> voltageProblem(std::string_view shown, double kv) {
  if (kv < 0) {
    return quoted(shown) + " must not be negative";
  }
  if (kv > kHighestKv) {
    std::string reason = quoted(shown) + " kV is above ";
    appendSignificant(reason, kHighestKv, kShownDigits);
    reason += " kV, more than any line's voltage: give kilovolts, not volts (";
    // Shows the value as if volts had been typed: 345000 is answered with 345.
    appendSignificant(reason, kv / 1000, kShownDigits);
    return reason + ")";
  }
  return std::nullopt;
}

std::optional<std::string> valueProblem(const SectionColumn& column, std::string_view shown, const TypedLength& typed) {
  // The number is taken through meters() under each rule, for voltages and counts too, so for
  // those columns the caller must pass a TypedLength whose meters() is the plain value.
  const double value = typed.meters();
  switch (column.rule) {
    case ColumnRule::Any:
    case ColumnRule::Name:
    case ColumnRule::Bonding:
      return std::nullopt;
    case ColumnRule::Voltage:
      return voltageProblem(shown, value);
    case ColumnRule::AboveZero:
      // Written as !(value > 0) so that a nan is refused along with 0 and negative values.
      return !(value > 0) ? std::optional(quoted(shown) + " must be above 0") : std::nullopt;
    case ColumnRule::Diameter:
    case ColumnRule::BundleDiameter: {
      if (!(value > 0)) {
        return quoted(shown) + " must be above 0";
      }
      // Both diameters share one test; only the largest size allowed and the word in the message
      // differ.
      const bool one = column.rule == ColumnRule::Diameter;
      return diameterSlip(shown, typed, one ? kLargestDiameterM : kLargestBundleDiameterM,
                          one ? "conductor" : "bundle");
    }
    case ColumnRule::Gmr:
      // 0 and below are refused first, so the message about too fine a radius is kept for values
      // that are above 0 but under the smallest.
      if (!(value > 0)) {
        return quoted(shown) + " must be above 0";
      }
      if (value < kSmallestGmrM) {
        std::string reason = quoted(shown) + " is below ";
        appendSignificant(reason, kSmallestGmrM, kShownDigits);
        return reason + " m, too fine for a conductor's geometric mean radius";
      }
      return diameterSlip(shown, typed, kLargestGmrM, "conductor's geometric mean radius");
    case ColumnRule::Subconductors:
      // 1 is a single conductor and passes; 0 and 2.5 are refused. A nan differs from its own
      // floor and is refused as well.
      if (value != std::floor(value) || value < 1 || value > kMostSubconductors) {
        return quoted(shown) + " is not a whole number of subconductors from 1 to " +
               std::to_string(kMostSubconductors);
      }
      return std::nullopt;
    case ColumnRule::YesOrNo:
      // Yes and no arrive here as 1 and 0.
      return value != 0 && value != 1 ? std::optional(quoted(shown) + " is not yes or no") : std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> textProblem(const SectionColumn& column, std::string_view text) {
  // Comes first because the formula message below repeats the text's first character as it stands,
  // outside the quoting.
  if (!isPrintableText(text)) {
    return quoted(text) + " is not printable UTF-8 text";
  }
  // An empty cell is no choice of bonding and passes. The comparison is exact, so Both-Ends is
  // refused.
  if (column.rule == ColumnRule::Bonding && !text.empty() && text != kBothEnds && text != kSinglePoint &&
      text != kCrossBonded) {
    return quoted(text) + " is not a bonding: " + std::string(kBothEnds) + ", " + std::string(kSinglePoint) + " or " +
           std::string(kCrossBonded);
  }
  // The test for empty text must come before front(), which needs a character. Only the name
  // column has this rule.
  if (column.rule == ColumnRule::Name && !text.empty() && kFormulaStarts.find(text.front()) != std::string_view::npos) {
    return quoted(text) + " begins with " + std::string(1, text.front()) +
           ", which a spreadsheet opening the CSV would run as a formula";
  }
  return std::nullopt;
}

// escapedText changes nothing in printable UTF-8 but its backslashes.
bool isPrintableText(std::string_view text) {
  // Backslashes are removed first because escapedText changes them even in printable text; any
  // difference that remains comes from a character that is not printable.
  std::string withoutBackslashes(text);
  std::erase(withoutBackslashes, '\\');
  return escapedText(withoutBackslashes) == withoutBackslashes;
}

// Whether amps was given is passed in, because a stored current of 0 cannot tell a blank cell from
// a typed 0.
bool isInducedWire(const Conductor& c, bool ampsGiven) {
  return c.kvLineToLine == 0 && c.resistanceOhmKm > 0 && !ampsGiven && !carriesNoCurrent(c);
}

// Goes by name, so renaming one of these columns in the table must be repeated here.
bool isWrittenWhenGiven(const SectionColumn& column) {
  return column.name == "sheath_of" || column.name == "bonding" || column.name == "open";
}

// Compares the function itself, not what it returns. amps and phase hold whenInduced and match;
// current_phase has a lambda of its own and does not, although it too is blank for an induced
// conductor.
bool isLeftToInduce(const SectionColumn& column) { return column.blank == whenInduced; }

}  // namespace quorvel::section
