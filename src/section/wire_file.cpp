/*
 * Cuts a wire file's rows into runs of neighbours that share a name and makes one conductor of
 * each run. readWires finds where a run ends and hands its bounds to addWire, which refuses a run
 * of one row, gathers the path, checks the electrical columns and works out the sags. The
 * conductors and their file lines are appended together, so an index into one list holds for the
 * other.
 */
#include "section/wire_file.h"

#include "values/escaped_text.h"

namespace quorvel::section {

namespace {

const std::string& nameOf(const SpaceRow& row) {
  return row.texts[spaceColumnIndex(wireColumns(), SpaceRole::ConductorName)];
}

double numberOf(const SpaceRow& row, SpaceRole role) {
  return row.numbers[spaceColumnIndex(wireColumns(), role)].value_or(0);
}

// Adds the wire whose rows are rows[first, end).
void addWire(const std::vector<SpaceRow>& rows, std::size_t first, std::size_t end, const std::string& fileName,
             SpaceFile& file) {
  const SpaceRow& firstRow = rows[first];
  if (end - first < 2) {
    refuseSpaceRow(fileName, firstRow.line,
                   "wire " + quotedText(nameOf(firstRow)) + " has one point: a path has at least two");
  }
  SpaceConductor conductor;
  conductor.wire = firstRow.electrical;
  conductor.wire.name = nameOf(firstRow);
  std::vector<int> lines;
  for (std::size_t i = first; i < end; ++i) {
    checkSameElectrical(firstRow, rows[i], fileName, "wire " + quotedText(conductor.wire.name));
    conductor.path.push_back(
        {numberOf(rows[i], SpaceRole::X), numberOf(rows[i], SpaceRole::Y), numberOf(rows[i], SpaceRole::Z)});
    lines.push_back(rows[i].line);
  }
  // A second pass, because a span's sag is asked for with both its end points and the path must be
  // complete by then. The last row has no next point, so its result is not kept: three points give
  // two sags.
  for (std::size_t i = first; i < end; ++i) {
    const std::size_t k = i - first;
    const SpacePoint* next = i + 1 < end ? &conductor.path[k + 1] : nullptr;
    const double sag = spanSagOf(rows[i], wireColumns(), conductor.path[k], next, fileName);
    if (next != nullptr) {
      conductor.sagM.push_back(sag);
    }
  }
  file.conductors.push_back(std::move(conductor));
  file.pointLines.push_back(std::move(lines));
}

}  // namespace

SpaceFile readWires(std::string_view text, const std::string& fileName) {
  const SpaceRows read = readSpaceRows(text, fileName, wireColumns(), "wire file");
  SpaceFile file;
  file.warnings = read.warnings;
  const std::vector<SpaceRow>& rows = read.rows;
  std::size_t first = 0;
  // Goes one past the last row so that the final run is closed here too: rows A, A, B, B close as
  // [0, 2) at i = 2 and [2, 4) at i = 4. With no rows the loop never starts.
  for (std::size_t i = 1; i <= rows.size(); ++i) {
    if (i < rows.size() && nameOf(rows[i]) == nameOf(rows[first])) {
      continue;
    }
    if (i < rows.size()) {
      for (const SpaceConductor& done : file.conductors) {
        if (done.wire.name == nameOf(rows[i])) {
          refuseSpaceRow(fileName, rows[i].line,
                         "wire " + quotedText(done.wire.name) +
                             " comes back after other rows: a wire's points are rows that stand together");
        }
      }
    }
    addWire(rows, first, i, fileName, file);
    first = i;
  }
  return file;
}

}  // namespace quorvel::section
