#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/conductor.h"
#include "engine/space_conductor.h"
#include "section/space_columns.h"
#include "values/tower_place.h"

// The rows of a tower or wire file read through its column table, as
// section files are read (csv_records.h: a byte-order mark, comments,
// CRLF, semicolons with decimal commas, quoted cells; units in the
// header's names and in the cells). Each row keeps its place and order
// columns as numbers (lengths in meters) and its texts; its electrical
// cells are read into a conductor through the section's table. A column
// the program does not know is left and named in a warning.

namespace quorvel::section {

struct SpaceRow {
  int line = 0;
  std::vector<std::optional<double>> numbers;     // by the table's index; none where blank
  std::vector<std::string> texts;                 // by the table's index
  Conductor electrical;                           // the electrical cells given in the row
  std::vector<std::string_view> electricalGiven;  // the section columns so given
};

struct SpaceRows {
  std::vector<SpaceRow> rows;
  std::vector<std::string> warnings;  // "FILE:LINE: ...", for standard error
  int headerLine = 1;
};

// The conductors a tower or wire file gives, with where each came from:
// the file and the line of each point's row, for messages about them.
// A tower file's towers too, each line's in its order along the line.
struct SpaceFile {
  std::vector<SpaceConductor> conductors;
  std::vector<std::vector<int>> pointLines;
  std::vector<TowerPlace> towers;
  std::vector<std::string> warnings;
};

// Reads the rows of `text` under the table `columns`; `kind` names the file
// in messages ("tower file"). Throws SectionError.
[[nodiscard]] SpaceRows readSpaceRows(std::string_view text, const std::string& fileName,
                                      std::span<const SpaceColumn> columns, std::string_view kind);

// The index in `columns` of the column with `role` (the first, for
// Electrical).
[[nodiscard]] std::size_t spaceColumnIndex(std::span<const SpaceColumn> columns, SpaceRole role);

// Refuses, as "FILE:LINE: what".
[[noreturn]] void refuseSpaceRow(const std::string& fileName, int line, const std::string& what);

// Refuses a later row of a conductor whose electrical cells differ from
// those of its first row (`first`); `whose` names the conductor.
void checkSameElectrical(const SpaceRow& first, const SpaceRow& later, const std::string& fileName,
                         const std::string& whose);

// The sag of the span from `from` to `to` that `row` (the span's first
// point's row) gives, by its sag or its midspan_height; 0 where neither is
// given. A row of a path's last point (`to` none) gives none. Refuses a
// negative sag, both given, and a sag that takes the span's middle below
// the ground.
[[nodiscard]] double spanSagOf(const SpaceRow& row, std::span<const SpaceColumn> columns, const SpacePoint& from,
                               const SpacePoint* to, const std::string& fileName);

}  // namespace quorvel::section
