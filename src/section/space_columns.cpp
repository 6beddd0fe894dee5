/*
 * Holds the two constant tables that describe the columns of tower and wire files: each column's
 * name, role, kind, whether it is required, and its meaning. The row reader matches header cells
 * against a table and stores a row's values under the column's index in it, so the table's order
 * is also the layout of a row's arrays. Code that needs a certain column looks it up by role, not
 * by position.
 */
#include "section/space_columns.h"

#include <array>

namespace quorvel::section {

namespace {

using K = ColumnKind;
using S = SpaceRole;

// The electrical columns both files share: given on a conductor's first
// row, blank or equal on its later ones.
constexpr SpaceColumn electrical(std::string_view name, ColumnKind kind, std::string_view meaning) {
  // Not required, so a header may leave the column out. The name must also exist in the section's
  // table, through which the cell is parsed; the kind given here still decides whether the header
  // may carry a unit, as in diameter_in.
  return {name, S::Electrical, kind, false, meaning};
}

// Sag and midspan_height describe the same span in two ways, so neither is required, and spanSagOf
// refuses a row that gives both.
constexpr std::array kTowerColumns{
    SpaceColumn{"line", S::Line, K::Text, true, "the line the tower belongs to"},
    SpaceColumn{"tower", S::Tower, K::Number, true, "the tower's order along its line (its number)"},
    SpaceColumn{"x", S::X, K::Length, true, "the tower's plan position, m"},
    SpaceColumn{"y", S::Y, K::Length, true, "the tower's plan position, m"},
    SpaceColumn{"rotation", S::Rotation, K::Number, false,
                "bearing of the cross-arm's positive offset, degrees clockwise from +y (default 0)"},
    SpaceColumn{"conductor", S::ConductorName, K::Text, true, "the conductor's name within its line"},
    SpaceColumn{"offset", S::Offset, K::Length, false, "along the cross-arm from the tower's centre, m (default 0)"},
    SpaceColumn{"height", S::Height, K::Length, true, "the attachment's height above the ground, m"},
    electrical("amps", K::Number, "RMS current of the whole bundle, A"),
    electrical("phase", K::Number, "phase angle, degrees"),
    electrical("current_phase", K::Number, "the current's own angle, degrees"),
    electrical("kv", K::Number, "the circuit's voltage, kV line to line"),
    electrical("diameter", K::Length, "each subconductor's diameter, m"),
    electrical("bundle", K::Count, "the number of subconductors"),
    electrical("bundle_diameter", K::Length, "the circle through the subconductors' centres, m"),
    SpaceColumn{"sag", S::Sag, K::Length, false,
                "the dip at mid-span of the span to the next tower, below the chord, m (default 0)"},
    SpaceColumn{"midspan_height", S::MidspanHeight, K::Length, false,
                "the conductor's height at mid-span of the span to the next tower, m (instead of sag)"},
};

// No column here has the role MidspanHeight, so spaceColumnIndex returns the table's size for it,
// and spanSagOf tests for that before reading a value.
constexpr std::array kWireColumns{
    SpaceColumn{"name", S::ConductorName, K::Text, true, "the conductor the point belongs to"},
    SpaceColumn{"x", S::X, K::Length, true, "the point's plan position, m"},
    SpaceColumn{"y", S::Y, K::Length, true, "the point's plan position, m"},
    SpaceColumn{"z", S::Z, K::Length, true, "the point's height, m (negative below the ground)"},
    electrical("amps", K::Number, "RMS current of the whole bundle, A"),
    electrical("phase", K::Number, "phase angle, degrees"),
    electrical("current_phase", K::Number, "the current's own angle, degrees"),
    electrical("kv", K::Number, "the circuit's voltage, kV line to line"),
    electrical("diameter", K::Length, "each subconductor's diameter, m"),
    electrical("bundle", K::Count, "the number of subconductors"),
    electrical("bundle_diameter", K::Length, "the circle through the subconductors' centres, m"),
    SpaceColumn{"sag", S::Sag, K::Length, false,
                "the dip at mid-span of the span to the next point, below the chord, m (default 0)"},
};

}  // namespace

// The span views a constant that lives as long as the program, so callers may keep it and the
// names in it.
std::span<const SpaceColumn> towerColumns() { return kTowerColumns; }
std::span<const SpaceColumn> wireColumns() { return kWireColumns; }

}  // namespace quorvel::section
