#pragma once

#include <span>
#include <string_view>

#include "section/section_columns.h"

// The columns of the files of lines in three dimensions, once: a tower
// file (a row per conductor per tower) and a wire file (a row per point of
// a conductor's path). The reader finds a header's names here and reads
// each cell by its row; the help lists them from here. A row is either a
// place or an order of the path (a length or a number the space reader
// keeps), or one of the conductor's electrical columns, which is read
// through the section file's table (section_columns.h) and so keeps its
// rules and units.

namespace quorvel::section {

// What a column of a space file gives.
enum class SpaceRole {
  Line,           // the line a tower row belongs to
  Tower,          // the tower's order along its line
  X,              // plan position
  Y,              // plan position
  Z,              // height of a wire's point
  Rotation,       // bearing of the cross-arm's positive offset, degrees clockwise from +y
  ConductorName,  // the conductor's name within its line, or a wire's name
  Offset,         // along the cross-arm from the tower's centre
  Height,         // the attachment's height above the ground
  Sag,            // the span's dip at mid-span below the chord
  MidspanHeight,  // the span's height at mid-span
  Electrical,     // a column of the section's table, by its name
};

struct SpaceColumn {
  std::string_view name;
  SpaceRole role;
  ColumnKind kind;  // Text, Length or Number; an electrical column's kind is the section table's
  bool required;
  std::string_view meaning;
};

// The columns of a tower file and of a wire file, in the order help gives
// them.
[[nodiscard]] std::span<const SpaceColumn> towerColumns();
[[nodiscard]] std::span<const SpaceColumn> wireColumns();

}  // namespace quorvel::section
