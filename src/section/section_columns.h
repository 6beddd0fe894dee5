#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/conductor.h"
#include "values/length_units.h"

// The columns of a section file, once: the reader finds a header's names
// here, the writer writes every row of the table in its order, and the
// Python Section takes each column as a keyword and gives it back as a
// property. A row says what its cells hold (its kind), the rule a value
// keeps, and how the value goes into a conductor and comes out of one.
//
// A value reaches `valueProblem` as a number (a length in meters, a
// resistance in ohm/km, yes as 1 and no as 0), with the text it was typed
// as for the message: a file's cell, or a Python value's shortest digits.
// Adding a column is one row here and its use in the engine.

namespace quorvel::section {

enum class ColumnKind {
  Text,        // printable UTF-8
  Length,      // meters unless the header or the cell names a unit
  Number,      // a plain number
  Count,       // a whole number
  YesNo,       // yes or no
  Resistance,  // ohm/km or ohm/mi, as the header's name says
};

// What a value must be beyond its kind.
enum class ColumnRule {
  Any,
  Name,            // printable, unlike another's, and not read as a formula
  Voltage,         // from 0 to kHighestKv
  Diameter,        // above 0 and not so wide it must be in a smaller unit
  BundleDiameter,  // the same, for the circle of a bundle
  AboveZero,
  Gmr,            // from kSmallestGmrM to kLargestGmrM
  Subconductors,  // a whole number from 1 to kMostSubconductors
  YesOrNo,        // 1 or 0
  Bonding,        // blank, or one of the words of a sheath's bonding
};

struct SectionColumn {
  std::string_view name;  // the header's name and the Python keyword
  ColumnKind kind;
  ColumnRule rule;
  bool required;
  std::string_view meaning;  // a line of help, with the unit a number is in
  // A text column's value.
  std::string Conductor::*text;
  // A number column's value, and where it is stored.
  double (*number)(const Conductor&);
  void (*store)(Conductor&, double);
  // Whether a conductor's cell is written blank: a diameter of 0 is none
  // given, and an induced current is left for the reader to induce again.
  bool (*blank)(const Conductor&);
};

// The most subconductors a bundle may have.
inline constexpr int kMostSubconductors = 100;

// The bounds of a geometric mean radius: a wire's is below its radius,
// and one finer than a micrometre is a slip (and out of the impedances'
// range).
inline constexpr double kSmallestGmrM = 1e-6;
inline constexpr double kLargestGmrM = 0.1;

// The highest voltage taken, kV line to line: above any line's (the
// highest run at about 1200 kV), so a larger number is one given in volts.
inline constexpr double kHighestKv = 2000;

// The first characters by which a spreadsheet opening a CSV would run a
// name as a formula.
inline constexpr std::string_view kFormulaStarts = "=+-@";

// The number of columns a section file may have.
inline constexpr std::size_t kSectionColumnCount = 17;

// The columns in the order a written file gives them.
[[nodiscard]] const std::array<SectionColumn, kSectionColumnCount>& sectionColumns();

// The column named `name` (the table's name, not a header's).
[[nodiscard]] const SectionColumn& sectionColumn(std::string_view name);

// The units a resistance's column is named in, and what one is in ohm/km.
struct ResistanceUnit {
  std::string_view suffix;
  double ohmKm;
};
inline constexpr std::array<ResistanceUnit, 2> kResistanceUnits{{{"ohm_km", 1}, {"ohm_mi", 1 / 1.609344}}};

// A column's name as a written header gives it: a resistance's with
// _ohm_km, every other as the table has it (lengths in meters).
[[nodiscard]] std::string writtenHeaderName(const SectionColumn& column);

// Why the value `typed` (shown as `shown`) cannot stand in `column`, as
// the clause after the column's name: `"-3" must not be negative`; nothing
// when it can. A length is typed in its own unit, for a slip's hint.
// Why a voltage `shown`, read as `kv`, is refused: below 0, or above
// kHighestKv (most likely volts); nothing when it is neither.
[[nodiscard]] std::optional<std::string> voltageProblem(std::string_view shown, double kv);

[[nodiscard]] std::optional<std::string> valueProblem(const SectionColumn& column, std::string_view shown,
                                                      const TypedLength& typed);

// Why a text cannot stand in a text column, as that clause; nothing when it
// can.
[[nodiscard]] std::optional<std::string> textProblem(const SectionColumn& column, std::string_view text);

// Whether a name or a circuit is printable UTF-8 text, which can be shown
// anywhere as it stands (a backslash included).
[[nodiscard]] bool isPrintableText(std::string_view text);

// A grounded wire with a resistance whose current is not given carries
// the current the others induce in it: a sheath bonded at both ends among
// them, never an open conductor or a sheath bonded otherwise.
[[nodiscard]] bool isInducedWire(const Conductor& c, bool ampsGiven);

// Whether a column is written only when some conductor has a value in it
// (the sheaths' and open conductors'), so that a file without them is
// written as before they were known.
[[nodiscard]] bool isWrittenWhenGiven(const SectionColumn& column);

// Whether a column is left blank for an induced wire (its current and
// phase, which the reader induces again).
[[nodiscard]] bool isLeftToInduce(const SectionColumn& column);

}  // namespace quorvel::section
