/*
 * Reads the text of a tower or wire file into rows laid out by a column table, and offers the
 * checks that both kinds of file need on those rows. The header is resolved first, each of its
 * cells to a table index and a unit; every later record is then read cell by cell through that
 * result. Place and order columns are parsed here, while electrical cells are handed to the
 * section's reader. Every refusal leaves through refuseSpaceRow as a SectionError that starts with
 * file and line. The callers then use checkSameElectrical and spanSagOf to join rows into paths.
 */
#include "section/space_rows.h"

#include <algorithm>
#include <sstream>

#include "section/csv_records.h"
#include "section/section_file.h"
#include "values/escaped_text.h"
#include "values/length_units.h"
#include "values/number_text.h"
#include "values/plain_value.h"

namespace quorvel::section {

namespace {

// Blanks around the text are dropped and only the letters A to Z are changed, whatever the locale,
// so other bytes pass through as they are.
std::string lowered(std::string_view text) {
  std::string lower(trimmed(text));
  for (char& c : lower) {
    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return lower;
}

// A header cell's column and the unit of its bare lengths; no column for
// one the program does not know.
struct HeaderColumn {
  // None for an unknown or blank header cell; the values below it are then skipped.
  std::optional<std::size_t> index;
  // Used for the place lengths only. An electrical cell gets its unit from the text below, which
  // the section's reader interprets itself.
  LengthUnit unit = LengthUnit::Meters;
  std::string text;  // as the header gives it, for the section's reader
};

// Matches a cell either as a column's plain name or as a length column's name, an underscore and a
// unit. "X_ft" is lowered to "x_ft", matches column x and gives feet; "x" gives meters.
HeaderColumn headerColumn(std::span<const SpaceColumn> columns, const std::string& cell) {
  const std::string name = lowered(cell);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const SpaceColumn& column = columns[i];
    if (name == column.name) {
      return {i, LengthUnit::Meters, name};
    }
    // The size test asks for at least one character after the underscore, and it also keeps the
    // index in the next test within the name. An unknown unit does not end the search, so later
    // columns are still tried.
    if (column.kind == ColumnKind::Length && name.size() > column.name.size() + 1 && name.starts_with(column.name) &&
        name[column.name.size()] == '_') {
      if (const auto unit = lengthUnitNamed(std::string_view(name).substr(column.name.size() + 1))) {
        return {i, *unit, name};
      }
    }
  }
  return {std::nullopt, LengthUnit::Meters, name};
}

std::string columnList(std::span<const SpaceColumn> columns) {
  std::string list;
  for (const SpaceColumn& column : columns) {
    list += (list.empty() ? "" : ", ") + std::string(column.name);
  }
  return list;
}

// Resolves the header once for the whole file. The result has one entry per header cell, in the
// file's order, so a row's cell i belongs to entry i.
std::vector<HeaderColumn> headerOf(const CsvRecord& record, const std::string& fileName,
                                   std::span<const SpaceColumn> columns, std::string_view kind,
                                   std::vector<std::string>& warnings) {
  std::vector<HeaderColumn> header;
  std::vector<bool> seen(columns.size(), false);
  std::string ignored;
  for (const std::string& cell : record.cells) {
    HeaderColumn column = headerColumn(columns, cell);
    if (column.index) {
      // The test is on the table's index and not on the text, so x and x_ft in one header count as
      // the same column given twice.
      if (seen[*column.index]) {
        refuseSpaceRow(fileName, record.line, "column " + std::string(columns[*column.index].name) + " is given twice");
      }
      // A blank header cell falls through both branches without a warning.
      seen[*column.index] = true;
    } else if (!column.text.empty()) {
      ignored += (ignored.empty() ? "" : ", ") + quotedText(cell);
    }
    // Unknown columns are kept too: leaving one out would shift every later cell under the wrong
    // column.
    header.push_back(std::move(column));
  }
  // Runs after the whole header is read, so the file may give its columns in any order.
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].required && !seen[i]) {
      refuseSpaceRow(fileName, record.line,
                     "missing column " + std::string(columns[i].name) + " (a " + std::string(kind) +
                         " has the columns " + columnList(columns) + ")");
    }
  }
  if (!ignored.empty()) {
    warnings.push_back(fileName + ":" + std::to_string(record.line) +
                       ": columns ignored, not known to the program: " + ignored);
  }
  return header;
}

// A number's text with a decimal comma made a point where cells are
// separated by semicolons.
std::string numberText(std::string cell, char separator) {
  // With semicolons between cells, "12,5" becomes "12.5"; with any other separator the text is
  // left as it is.
  if (separator == ';') {
    std::replace(cell.begin(), cell.end(), ',', '.');
  }
  return cell;
}

// Reads one record at a time into a SpaceRow. It holds only the table, the file's name and the
// separator, so rows do not affect each other.
class RowReader {
 public:
  RowReader(std::span<const SpaceColumn> columns, const std::string& fileName, char separator)
      : columns_(columns), fileName_(fileName), separator_(separator) {}

  [[nodiscard]] SpaceRow read(const std::vector<HeaderColumn>& header, const CsvRecord& record) const {
    SpaceRow row;
    row.line = record.line;
    // Sized by the table and not by the header, so any index of the table can be read even if the
    // file lacks that column.
    row.numbers.resize(columns_.size());
    row.texts.resize(columns_.size());
    for (std::size_t i = 0; i < record.cells.size(); ++i) {
      const std::string& cell = record.cells[i];
      // Blank cells are skipped before the width is checked, so separators trailing at a row's end
      // do no harm, while a value beyond the header is refused below.
      if (trimmed(cell).empty()) {
        continue;
      }
      if (i >= header.size()) {
        refuseSpaceRow(fileName_, record.line,
                       std::to_string(record.cells.size()) + " cells, but the header names " +
                           std::to_string(header.size()) + " columns");
      }
      if (header[i].index) {
        readCell(header[i], cell, row);
      }
    }
    // Also catches a row with fewer cells than the header, since the missing ones were never
    // filled in.
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      const bool given = columns_[i].kind == ColumnKind::Text ? !row.texts[i].empty() : row.numbers[i].has_value();
      if (columns_[i].required && columns_[i].role != SpaceRole::Electrical && !given) {
        refuseSpaceRow(fileName_, record.line, "column " + std::string(columns_[i].name) + ": a value is needed");
      }
    }
    return row;
  }

 private:
  void readCell(const HeaderColumn& header, const std::string& cell, SpaceRow& row) const {
    const std::size_t index = *header.index;
    const SpaceColumn& column = columns_[index];
    const std::string where = "column " + std::string(column.name) + ": ";
    if (column.role == SpaceRole::Electrical) {
      // The section's reader knows nothing of files and rows, so its error is caught and thrown
      // again with the place in front.
      try {
        const std::string text =
            sectionColumn(column.name).kind == ColumnKind::Text ? cell : numberText(cell, separator_);
        // The header's text goes along with its unit, so that 1.2 under diameter_in is read by the
        // section's own rules.
        setSectionCell(row.electrical, header.text, text);
      } catch (const SectionError& e) {
        refuseSpaceRow(fileName_, row.line, e.what());
      }
      // Records that the cell was given, which the conductor alone cannot show;
      // checkSameElectrical depends on it. The name views the column table, so the table must
      // outlive the row.
      row.electricalGiven.push_back(column.name);
      // Marks the slot as filled and is not the cell's value, which is in row.electrical.
      row.numbers[index] = 0;
      return;
    }
    if (column.kind == ColumnKind::Text) {
      if (!isPrintableText(cell)) {
        refuseSpaceRow(fileName_, row.line, where + quotedText(cell) + " is not printable text");
      }
      row.texts[index] = std::string(trimmed(cell));
      return;
    }
    const std::string text = numberText(cell, separator_);
    if (column.kind == ColumnKind::Length) {
      // The header's unit is only the default: under x_ft, "10" is ten feet, while "10m" carries
      // its own unit. The result is stored in meters either way.
      const std::optional<TypedLength> value = typedLength(text, header.unit);
      if (!value) {
        refuseSpaceRow(
            fileName_, row.line,
            where + quotedText(cell) + " is not a length (a number, optionally followed by m, cm, mm, ft or in)");
      }
      row.numbers[index] = value->meters();
      return;
    }
    const std::optional<double> value = finiteNumber(text);
    if (!value) {
      refuseSpaceRow(
          fileName_, row.line,
          where + quotedText(cell) +
              (column.role == SpaceRole::Rotation ? " is not a number (an angle in degrees)" : " is not a number"));
    }
    row.numbers[index] = *value;
  }

  std::span<const SpaceColumn> columns_;
  // A reference, so the name must live as long as the reader; readSpaceRows keeps both within one
  // call.
  const std::string& fileName_;
  char separator_;
};

}  // namespace

void refuseSpaceRow(const std::string& fileName, int line, const std::string& what) {
  throw SectionError(fileName + ":" + std::to_string(line) + ": " + what);
}

// Returns columns.size() if no column has the role. A caller must test for that unless its table
// is sure to hold the role.
std::size_t spaceColumnIndex(std::span<const SpaceColumn> columns, SpaceRole role) {
  const auto found =
      std::find_if(columns.begin(), columns.end(), [&](const SpaceColumn& column) { return column.role == role; });
  return static_cast<std::size_t>(found - columns.begin());
}

SpaceRows readSpaceRows(std::string_view text, const std::string& fileName, std::span<const SpaceColumn> columns,
                        std::string_view kind) {
  std::istringstream in{std::string(text)};
  CsvRecordReader csv(in);
  SpaceRows read;
  const std::optional<CsvRecord> headerRecord = csv.next();
  if (!headerRecord) {
    // No header record can also mean that a quote was opened and never closed, so this is asked
    // before the file is called empty.
    if (const std::optional<int> line = csv.unclosedQuoteLine()) {
      refuseSpaceRow(fileName, *line, "a quoted cell is not closed before the end of the file");
    }
    refuseSpaceRow(fileName, 1, "the file is empty: a " + std::string(kind) + " has a header row, then its rows");
  }
  read.headerLine = headerRecord->line;
  const std::vector<HeaderColumn> header = headerOf(*headerRecord, fileName, columns, kind, read.warnings);
  const RowReader reader(columns, fileName, csv.separator());
  while (const std::optional<CsvRecord> record = csv.next()) {
    read.rows.push_back(reader.read(header, *record));
  }
  // The loop above also ends when a record cannot be completed. Without these two checks the rows
  // read so far would pass for the whole file.
  if (const std::optional<int> line = csv.unclosedQuoteLine()) {
    refuseSpaceRow(fileName, *line, "a quoted cell is not closed before the end of the file");
  }
  if (const std::optional<int> line = csv.overlongLine()) {
    refuseSpaceRow(fileName, *line, "a row longer than " + std::to_string(kMostRecordBytes >> 20) + " MB");
  }
  // Comes after the checks above, so that a file whose only row is broken is told of that and not
  // of having no row.
  if (read.rows.empty()) {
    refuseSpaceRow(fileName, read.headerLine, "no row: the file has a header only");
  }
  return read;
}

// Only the cells given in the later row are compared, so blanks pass. If the first row gives 400
// amps, a later 400 is accepted and 410 is refused.
void checkSameElectrical(const SpaceRow& first, const SpaceRow& later, const std::string& fileName,
                         const std::string& whose) {
  for (const std::string_view name : later.electricalGiven) {
    const SectionColumn& column = sectionColumn(name);
    const double was = column.number(first.electrical);
    const double now = column.number(later.electrical);
    const bool wasGiven =
        std::find(first.electricalGiven.begin(), first.electricalGiven.end(), name) != first.electricalGiven.end();
    // A value missing from the first row is refused even where it equals the conductor's default,
    // which is why being given is tested apart from the number.
    if (!wasGiven || was != now) {
      std::string message = "column " + std::string(name) + ": " + whose + " has ";
      if (wasGiven) {
        appendSignificant(message, was, 12);
      } else {
        message += "none given";
      }
      message += " on its first row (line " + std::to_string(first.line) + "), ";
      appendSignificant(message, now, 12);
      message += " here: a conductor's values are given on its first row, later rows blank or equal";
      refuseSpaceRow(fileName, later.line, message);
    }
  }
}

double spanSagOf(const SpaceRow& row, std::span<const SpaceColumn> columns, const SpacePoint& from,
                 const SpacePoint* to, const std::string& fileName) {
  const std::size_t sagIndex = spaceColumnIndex(columns, SpaceRole::Sag);
  const std::size_t midIndex = spaceColumnIndex(columns, SpaceRole::MidspanHeight);
  const std::optional<double> sag = row.numbers[sagIndex];
  std::optional<double> mid;
  // A wire file has no such column; without the test this would read past the row's numbers.
  if (midIndex < columns.size()) {
    mid = row.numbers[midIndex];
  }
  if (sag && mid) {
    refuseSpaceRow(fileName, row.line, "sag and midspan_height are both given: give one");
  }
  // A sag of 0 is accepted at the path's end, so a column filled with zeros passes, but a
  // midspan_height is refused whatever its value.
  if (to == nullptr) {
    if ((sag && *sag != 0) || mid) {
      refuseSpaceRow(fileName, row.line,
                     "column " + std::string(sag ? "sag" : "midspan_height") +
                         ": the path's last point has no span after it to sag");
    }
    return 0;
  }
  // Both ways of giving the sag become one dip below the chord. With ends at 30 m and 20 m the
  // chord's middle is 25 m, so a midspan_height of 18 gives a dip of 7, and one of 26 gives -1 and
  // is refused.
  const double chordMiddle = (from.zM + to->zM) / 2;
  const double midHeight = mid.value_or(0);
  const double dip = mid ? chordMiddle - midHeight : sag.value_or(0);
  if (dip < 0) {
    std::string message = mid ? "column midspan_height: " : "column sag: ";
    if (mid) {
      appendSignificant(message, midHeight, 12);
      message += " m is above the chord's middle (";
      appendSignificant(message, chordMiddle, 12);
      message += " m): a span sags below its chord";
    } else {
      appendSignificant(message, dip, 12);
      message += " must not be negative";
    }
    refuseSpaceRow(fileName, row.line, message);
  }
  if (dip > chordMiddle) {
    std::string message = mid ? "column midspan_height: " : "column sag: ";
    appendSignificant(message, mid ? midHeight : dip, 12);
    message += " m puts the conductor below the ground at mid-span";
    refuseSpaceRow(fileName, row.line, message);
  }
  return dip;
}

}  // namespace quorvel::section
