/*
 * Turns CSV text into named outlines in meters and refuses bad input with a SectionError that
 * gives file and line. The header row fixes which column each cell belongs to and the unit of its
 * bare numbers; the rows after it then add one corner at a time to the outline at the end of the
 * list. An outline is checked as a whole only once its rows have ended, either when a row with
 * another name arrives or at the end of the text. The finishing call is therefore needed for the
 * last outline, and nothing is returned unless the whole text passes.
 */
#include "section/footprint_file.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <utility>

#include "section/csv_records.h"
#include "section/section_columns.h"
#include "section/section_file.h"
#include "values/escaped_text.h"
#include "values/length_units.h"
#include "values/plain_value.h"

namespace quorvel::section {
namespace {

// Indexes into footprintColumns(), whose order has to agree with them.
constexpr std::size_t kName = 0;
constexpr std::size_t kX = 1;  // and y after it

// Each footprint may have this many corners, and a file this many
// footprints: an outline drawn by hand or exported has far fewer, and the
// check of crossing edges takes the square of the corners.
constexpr std::size_t kMostCorners = 2000;
constexpr std::size_t kMostFootprints = 1000;

std::string lowered(std::string_view text) {
  std::string lower(trimmed(text));
  for (char& c : lower) {
    // Only A to Z change, whatever the locale; other bytes stay as they are.
    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return lower;
}

// A header cell's column and the unit of its bare numbers.
struct HeaderCell {
  std::optional<std::size_t> column;
  LengthUnit unit = LengthUnit::Meters;
};

std::string columnList() {
  std::string list;
  for (const FootprintColumn& column : footprintColumns()) {
    list += (list.empty() ? "" : ", ") + std::string(column.name);
  }
  return list;
}

// Tries the exact name first, which means meters, then a length's name with a unit after an
// underscore. "X_ft" is lowered to "x_ft", starts with "x", and its rest "ft" gives column 1 in
// feet. "x_" has nothing after the underscore and ends up refused as unknown. A blank header cell
// gives no column, and add() then accepts only blank cells below it.
HeaderCell headerCell(std::string_view text, const std::string& where) {
  const std::string name = lowered(text);
  const std::vector<FootprintColumn>& columns = footprintColumns();
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const std::string_view column = columns[k].name;
    if (name == column) {
      return {k};
    }
    if (columns[k].isLength && name.size() > column.size() + 1 && name.starts_with(column) &&
        name[column.size()] == '_') {
      if (const std::optional<LengthUnit> unit = lengthUnitNamed(std::string_view(name).substr(column.size() + 1))) {
        return {k, *unit};
      }
    }
  }
  if (name.empty()) {
    return {};
  }
  throw SectionError(where + "unknown column " + quotedText(text) + " (the columns of a footprint file are " +
                     columnList() + "; a length's name may end in _m, _cm, _mm, _ft or _in)");
}

// Whether every corner lies on the line through the first two (which
// differ, as consecutive corners do).
bool onOneLine(const std::vector<PlanPoint>& corners) {
  const PlanPoint a = corners[0];
  const PlanPoint b = corners[1];
  // The cross product is compared with exactly zero. For (0,0), (2,0) and (2,3) the third corner
  // gives 2*3 - 0*2 = 6, so these enclose an area.
  return std::all_of(corners.begin(), corners.end(), [&](const PlanPoint& c) {
    return (b.xM - a.xM) * (c.yM - a.yM) - (b.yM - a.yM) * (c.xM - a.xM) == 0;
  });
}

std::string whereOf(const std::string& fileName, int line) { return fileName + ":" + std::to_string(line) + ": "; }

class FootprintReader {
 public:
  FootprintReader(std::string fileName, const CsvRecord& header, char separator)
      : fileName_(std::move(fileName)), separator_(separator) {
    const std::string where = whereOf(fileName_, header.line);
    for (const std::string& cell : header.cells) {
      const HeaderCell column = headerCell(cell, where);
      // Compared by column and not by spelling, so "x" beside "x_ft" is refused too. Blank header
      // cells have no column and may repeat.
      if (column.column && std::any_of(header_.begin(), header_.end(),
                                       [&](const HeaderCell& seen) { return seen.column == column.column; })) {
        throw SectionError(where + "column " + std::string(footprintColumns()[*column.column].name) +
                           " is given twice");
      }
      header_.push_back(column);
    }
    // The columns may come in any order, but each must be there: add() relies on this to fill the
    // name and both coordinates from every row.
    for (std::size_t k = 0; k < footprintColumns().size(); ++k) {
      if (std::none_of(header_.begin(), header_.end(), [&](const HeaderCell& c) { return c.column == k; })) {
        throw SectionError(where + "missing column " + std::string(footprintColumns()[k].name) +
                           " (a footprint file has the columns " + columnList() + ")");
      }
    }
  }

  void add(const CsvRecord& record) {
    const std::string where = whereOf(fileName_, record.line);
    std::string name;
    PlanPoint corner;
    // Runs to the longer of header and row: a short row reads as blank cells, refused where a
    // value is needed, while extra cells pass only when blank.
    for (std::size_t i = 0; i < std::max(header_.size(), record.cells.size()); ++i) {
      const std::string cell = i < record.cells.size() ? std::string(trimmed(record.cells[i])) : std::string();
      if (i >= header_.size() || !header_[i].column) {
        if (!cell.empty()) {
          throw SectionError(where + "cell " + std::to_string(i + 1) + " (" + quotedText(cell) +
                             ") has no column in the header");
        }
        continue;
      }
      const std::size_t column = *header_[i].column;
      const std::string columnName = "column " + std::string(footprintColumns()[column].name);
      if (cell.empty()) {
        throw SectionError(where + columnName + ": a value is needed");
      }
      if (column == kName) {
        // A footprint's name obeys the same text rule as the name column of a section file.
        if (const std::optional<std::string> problem = textProblem(sectionColumn("name"), cell)) {
          throw SectionError(where + "column name: " + *problem);
        }
        name = cell;
        continue;
      }
      std::string number = cell;
      // Where semicolons separate the cells a comma is a decimal mark, so "12,5" is read as
      // "12.5". With comma separators the cell goes on unchanged.
      if (separator_ == ';') {
        std::replace(number.begin(), number.end(), ',', '.');
      }
      const std::optional<TypedLength> length = typedLength(number, header_[i].unit);
      if (!length) {
        throw SectionError(where + columnName + ": " + quotedText(cell) +
                           " is not a length (a number, optionally followed by m, cm, mm, ft or in)");
      }
      (column == kX ? corner.xM : corner.yM) = length->meters();
    }
    // Rows belong to one footprint as long as the name, compared with case, stays the same. The
    // first row with a new name closes the footprint before it.
    if (footprints_.empty() || footprints_.back().name != name) {
      // Must come before the new footprint is pushed and lines_ is cleared, since it checks the
      // last footprint using the lines of its corners.
      finishLast();
      if (std::any_of(footprints_.begin(), footprints_.end(), [&](const Footprint& f) { return f.name == name; })) {
        throw SectionError(where + "footprint " + quotedText(name) +
                           " has corners apart from its others: a footprint's rows go together");
      }
      if (footprints_.size() == kMostFootprints) {
        throw SectionError(where + "more than " + std::to_string(kMostFootprints) + " footprints");
      }
      footprints_.push_back({name, {}, record.line});
      lines_.clear();
    }
    Footprint& footprint = footprints_.back();
    // Refusing a repeated corner here keeps every edge from having zero length, and gives
    // onOneLine two different points to start from.
    if (!footprint.corners.empty() && footprint.corners.back().xM == corner.xM &&
        footprint.corners.back().yM == corner.yM) {
      throw SectionError(where + "footprint " + quotedText(name) + ": this corner is at the place of the one before");
    }
    // Counted before a closing repeat of the first corner is dropped, so that row counts towards
    // the bound as well.
    if (footprint.corners.size() == kMostCorners) {
      throw SectionError(where + "footprint " + quotedText(name) + " has more than " + std::to_string(kMostCorners) +
                         " corners");
    }
    footprint.corners.push_back(corner);
    lines_.push_back(record.line);
  }

  // The footprints read, the last one checked.
  std::vector<Footprint> finish() {
    finishLast();
    return std::move(footprints_);
  }

 private:
  // The footprint whose rows have ended: a repeat of its first corner at
  // the end dropped, then its shape checked.
  void finishLast() {
    if (footprints_.empty()) {
      return;
    }
    Footprint& f = footprints_.back();
    const std::string where = whereOf(fileName_, f.line);
    const std::string named = "footprint " + quotedText(f.name);
    if (f.corners.size() > 1 && f.corners.back().xM == f.corners.front().xM &&
        f.corners.back().yM == f.corners.front().yM) {
      // Both lists shrink together so that lines_[k] stays the line of corner k. Corners 1, 2, 3,
      // 1 become 1, 2, 3, and the edge back to the start is implied.
      f.corners.pop_back();
      lines_.pop_back();
    }
    // Comes after the drop, so a triangle needs three different rows, and before onOneLine, which
    // reads the first two corners unasked.
    if (f.corners.size() < 3) {
      throw SectionError(where + named + " has " + std::to_string(f.corners.size()) +
                         (f.corners.size() == 1 ? " corner" : " corners") + ": a polygon needs three at least");
    }
    if (onOneLine(f.corners)) {
      throw SectionError(where + named + " encloses no area: its corners are on one line");
    }
    // An edge is numbered by the corner it starts from, so its number also finds its line in
    // lines_.
    if (const auto edges = crossingEdges(f.corners)) {
      throw SectionError(whereOf(fileName_, lines_[edges->second]) + named + ": its edge from line " +
                         std::to_string(lines_[edges->second]) + " meets its edge from line " +
                         std::to_string(lines_[edges->first]) + " (the corners go in order around it)");
    }
  }

  std::string fileName_;
  char separator_;
  std::vector<HeaderCell> header_;
  std::vector<Footprint> footprints_;
  std::vector<int> lines_;  // the line of each corner of the last footprint
};

}  // namespace

// The one list behind header matching, the missing column check and the messages. Add() takes any
// column other than the name and x as y, so a further column needs its own case there.
const std::vector<FootprintColumn>& footprintColumns() {
  static const std::vector<FootprintColumn> columns{
      {"name", false, "the footprint's name, on each of its corners' rows"},
      {"x", true, "the corner's x in plan, as the towers' (m)"},
      {"y", true, "the corner's y in plan, as the towers' (m)"},
  };
  return columns;
}

std::vector<Footprint> readFootprints(std::istream& in, const std::string& fileName) {
  CsvRecordReader csv(in);
  const std::optional<CsvRecord> header = csv.next();
  // The reader gives no record both at the end of the text and where it had to stop early; this
  // tells the two apart and throws only for the second.
  const auto refuseStop = [&] {
    if (const std::optional<int> line = csv.unclosedQuoteLine()) {
      throw SectionError(whereOf(fileName, *line) + "a quoted cell is not closed before the end of the file");
    }
    if (const std::optional<int> line = csv.overlongLine()) {
      throw SectionError(whereOf(fileName, *line) + "a row longer than " + std::to_string(kMostRecordBytes >> 20) +
                         " MB: a footprint file has a row per corner");
    }
  };
  if (!header) {
    refuseStop();
    throw SectionError(fileName + ":1: the file is empty: a footprint file has a header row (" + columnList() +
                       "), then a row per corner");
  }
  FootprintReader reader(fileName, *header, csv.separator());
  bool any = false;
  while (const std::optional<CsvRecord> record = csv.next()) {
    reader.add(*record);
    any = true;
  }
  // Asked before the checks below, so that a text cut short by an open quote is reported as such
  // and not as an empty file or a bad last outline.
  refuseStop();
  if (!any) {
    throw SectionError(whereOf(fileName, header->line) + "no footprint: the file has no row");
  }
  return reader.finish();
}

std::vector<Footprint> readFootprints(std::string_view text, const std::string& fileName) {
  std::istringstream in{std::string(text)};
  return readFootprints(in, fileName);
}

}  // namespace quorvel::section
