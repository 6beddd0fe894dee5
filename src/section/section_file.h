#pragma once

#include <cstddef>
#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/conductor.h"
#include "section/section_columns.h"

// A section file: the conductors of a cross-section as a spreadsheet keeps
// them, one a row under a header row that names the columns:
//
//   name, circuit        texts
//   x, y                 the position, y the height (negative underground);
//                        required
//   amps                 RMS current of the whole bundle, A (default 0)
//   phase                degrees (default 0)
//   kv                   the circuit's line-to-line RMS voltage; 0 grounded
//   diameter             each subconductor's
//   bundle               the number of subconductors (default 1)
//   bundle_diameter      the circle through the subconductors' centres
//   shielded             yes for a cable that gives no electric field
//   resistance_ohm_km    each subconductor's AC resistance at the line's
//   (or resistance_ohm_mi) frequency, for the earth-return impedances
//   gmr                  each subconductor's geometric mean radius
//
// A grounded conductor (kv 0) with a resistance and a blank amps is a
// continuously grounded wire whose current is induced (induced_currents.h).
//
// Lengths are meters unless the column's name ends in a unit (x_ft, y_m,
// diameter_in, bundle_diameter_mm, gmr_mm; m, cm, mm, ft, in) or the cell carries
// one (12.5ft, 28.1mm). A blank cell takes the default. The columns and
// their rules are the table of section_columns.h. A column the program
// does not know is left (and named in a warning), one a slip from a
// known name refused; cells may be separated by semicolons, with decimal
// commas.

namespace quorvel::section {

// A refused section file: one line, "FILE:LINE: what is wrong".
class SectionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SectionFile {
  std::vector<Conductor> conductors;
  std::vector<int> lines;  // the line of each conductor's row
  int headerLine = 1;
  // What is kept but likely a slip, "FILE:LINE: ...", for standard error.
  std::vector<std::string> warnings;
};

// Reads and checks a section file's text (each conductor on its own and
// every pair), as named `fileName` in messages. Throws SectionError.
[[nodiscard]] SectionFile readSection(std::string_view text, const std::string& fileName);
// The same, read from a stream row by row: only the conductors are kept.
[[nodiscard]] SectionFile readSection(std::istream& in, const std::string& fileName);

// Whether `header` names a column as a file's header would (amps, x_ft,
// resistance_ohm_mi), whatever its case.
[[nodiscard]] bool namesSectionColumn(std::string_view header);

// Writes the column `header` names into `c` from the text `cell`, by the
// rules of a file's cell; a current or phase so given is no longer
// induced. Throws SectionError with "column NAME: why".
void setSectionCell(Conductor& c, std::string_view header, const std::string& cell);

}  // namespace quorvel::section
