/*
 * Builds the --help text in one string: the usage lines, then each heading followed by the entries
 * that name its group, then the tail on abbreviations and exit status. The headings are fixed
 * here, while the entries come from optionHelp(), so an option's wording lives in its table row.
 * Two things must stay in step: a group without a row in the headings would have its entries left
 * out, and the text of the sections' heading carries the mark that is replaced by the list of
 * slots at the end.
 */
#include "plan/option_help.h"

#include <cstdio>

#include "model/line_model.h"

namespace quorvel::profile {

namespace {

// clang-format off
constexpr std::string_view kHead = R"(Usage: quorvel-profile [OPTION]...
The magnetic and electric fields of the conductors on one pole, along a
lateral profile or at chosen points: the resultant (for the magnetic field
the mean field of the interactive report), the maximum and minimum field (the
RMS axes of the field ellipse) and the ratio of the resultant (or the maximum
field) to an exposure limit, for each field.

)";

// Each heading, with the text that goes before it, in HelpGroup's order.
struct HelpHeading {
  HelpGroup group;
  std::string_view text;
};
// The output follows this array, not the enum's values. LimitChecks has an empty text, so its
// entries run on directly under those of Limits with no heading between.
constexpr HelpHeading kHeadings[] = {
    {HelpGroup::Pole,
     R"(The pole (the interactive program's default table, then changed):
)"},
    {HelpGroup::Sections,
     R"(The electric field's defaults are typical values, to be replaced by the
line's own: slots 1-6 at 115 kV with 28.1 mm conductors, 7-9 at 12.47 kV with
18.3 mm, the neutral (10) grounded with 10.1 mm, one subconductor each; the
underground cable (11) is shielded and gives no field above ground.
Slots:
@SLOTS@
Any cross-section (instead of the pole, or beside it):
)"},
    {HelpGroup::Scenarios,
     R"(Scenarios (several sets of conductors on the same points, side by side):
)"},
    {HelpGroup::GroundedWires,
     R"(A section file is CSV with a header row and one conductor a row (UTF-8, a
byte-order mark, CRLF, quoted cells, "#" comment lines and blank lines are
taken). Columns, in any order: name, circuit, x, y (the height; negative
underground), amps (RMS, the whole bundle; below 0 flowing the other way),
phase (degrees), current_phase (the current's angle where it differs from
the voltage's; default phase), kv (the circuit's line-to-line RMS kV, at
most 2000; 0 grounded), diameter (each subconductor's),
bundle (subconductors, default 1), bundle_diameter (the circle through their
centres), shielded (yes for a cable with no electric field). x and y are
required; a blank cell takes the default. Lengths in m unless the column
says (x_ft, diameter_mm: m, cm, mm, ft, in) or the cell does (12.5ft,
28.1mm). When some conductor has a voltage, every conductor above the
ground needs a diameter; when none has, the run is magnetic only. At most 5000
conductors; a section is solved in double precision. Two more columns serve
the earth-return impedances: resistance_ohm_km or resistance_ohm_mi (each
subconductor's AC resistance at the line's frequency) and gmr (each
subconductor's geometric mean radius, a length). A grounded conductor (kv 0)
with a resistance and a blank amps is a continuously grounded wire (a shield
wire, a multigrounded neutral): its current is the one the other currents
induce in it, solved for all such wires together and used in the magnetic
field (the electric field keeps it at 0 V).
Grounded wires and conductor surfaces:
)"},
    {HelpGroup::Phasing,
     R"(Phasing (instead of the points' rows):
)"},
    {HelpGroup::Points,
     R"(Points (lengths in meters, or with the unit m, cm, mm, ft (or f) or in):
)"},
    {HelpGroup::Limits,
     R"(Limits (given once, or twice: a level and a value, or one value per field):
)"},
    {HelpGroup::LimitChecks,
     ""},
    {HelpGroup::Output,
     R"(Output (an aligned table and a summary by default):
)"},
    {HelpGroup::Pictures,
     R"(Cross-section map and pictures:
)"},
};

constexpr std::string_view kTail = R"(
Options may be abbreviated while unambiguous; "--" ends them.
Exit status: 0 done, 1 an output error, 2 a refused option, value, pole file
or table, 3 with --check: a limit is exceeded (with --optimise-phasing: by
even the best arrangement; with --find-clearance: no raise up to 100 m
brings the field within), 4 with --check: no point was judged (each inside
a conductor, beyond range or within --clearance).
)";
// clang-format on

// The pole's slots by number and name, where the headings' text says
// @SLOTS@.
std::string slotLines() {
  std::string slots;
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    char line[96];
    // The size given cuts a line at 95 characters, so a longer name cannot overrun the buffer,
    // though it would lose its line end. The temporary string lives until the call returns, which
    // keeps its c_str() valid.
    std::snprintf(line, sizeof line, "  %2d  %s\n", slot, std::string(conductorName(slot)).c_str());
    slots += line;
  }
  return slots;
}

}  // namespace

std::string helpText() {
  const std::vector<OptionHelp> entries = optionHelp();
  std::string help(kHead);
  // The entries are scanned once per heading, so those of one group keep the order of the option
  // table even where the table mixes groups; an empty text adds nothing.
  for (const HelpHeading& heading : kHeadings) {
    help += heading.text;
    for (const OptionHelp& entry : entries) {
      if (entry.group == heading.group) {
        help += entry.text;
      }
    }
  }
  help += kTail;
  const std::string mark = "@SLOTS@\n";
  // The mark includes its line end because slotLines() ends each line with one, so no blank line
  // is left over. The find must succeed: without the mark it returns npos and replace throws
  // std::out_of_range.
  help.replace(help.find(mark), mark.size(), slotLines());
  return help;
}

}  // namespace quorvel::profile
