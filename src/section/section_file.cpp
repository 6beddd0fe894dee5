#include "section/section_file.h"

#include <algorithm>
#include <array>
#include <optional>
#include <sstream>
#include <utility>

#include "engine/prepared_section.h"
#include "section/conductor_phrase.h"
#include "section/csv_records.h"
#include "section/near_column.h"
#include "section/section_checks.h"
#include "section/section_columns.h"
#include "values/escaped_text.h"
#include "values/length_units.h"
#include "values/plain_value.h"

namespace quorvel::section {

namespace {

std::string lowered(std::string_view text) {
  std::string lower(trimmed(text));
  for (char& c : lower) {
    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return lower;
}

// A column of the header: what it holds and the unit of its bare numbers;
// no column for one the program does not know, whose cells are left.
struct HeaderColumn {
  const SectionColumn* column = nullptr;
  LengthUnit unit = LengthUnit::Meters;
  double ohmKm = 1;  // what a resistance's bare number is in ohm/km
};

std::optional<HeaderColumn> headerColumn(std::string_view text) {
  const std::string name = lowered(text);
  for (const SectionColumn& column : sectionColumns()) {
    if (column.kind == ColumnKind::Resistance) {
      for (const ResistanceUnit& unit : kResistanceUnits) {
        if (name == std::string(column.name) + "_" + std::string(unit.suffix)) {
          return HeaderColumn{&column, LengthUnit::Meters, unit.ohmKm};
        }
      }
      continue;
    }
    if (name == column.name) {
      return HeaderColumn{&column, LengthUnit::Meters};
    }
    if (column.kind == ColumnKind::Length && name.size() > column.name.size() + 1 && name.starts_with(column.name) &&
        name[column.name.size()] == '_') {
      if (const auto unit = lengthUnitNamed(std::string_view(name).substr(column.name.size() + 1))) {
        return HeaderColumn{&column, *unit};
      }
    }
  }
  return std::nullopt;
}

std::string columnList() {
  std::string list;
  for (const SectionColumn& column : sectionColumns()) {
    list += (list.empty() ? "" : ", ") + std::string(column.name);
    if (column.kind == ColumnKind::Resistance) {
      list += "_ohm_km (or _ohm_mi)";
    }
  }
  return list;
}

// A quoted number with commas between groups of three digits: `1,200`.
bool hasThousandsSeparator(std::string_view cell) {
  const std::string_view text = trimmed(cell);
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos || comma == 0) {
    return false;
  }
  std::size_t digits = 0;
  for (const char c : text) {
    if (c == ',') {
      if (digits == 0 || digits > 3) {
        return false;
      }
      digits = 0;
    } else if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.') {
      return digits == 3;
    } else if (c != '-' && c != '+') {
      return false;
    }
  }
  return digits == 3;
}

std::size_t indexOf(const SectionColumn& column) { return static_cast<std::size_t>(&column - sectionColumns().data()); }

class CellReader {
 public:
  // `where` starts each refusal ("FILE:LINE: ", or nothing).
  CellReader(std::string where, char separator) : where_(std::move(where)), separator_(separator) {}

  [[noreturn]] void refuse(const SectionColumn& column, const std::string& what) const {
    throw SectionError(where_ + "column " + std::string(column.name) + ": " + what);
  }

  // Reads a cell that is not blank into the conductor, through the
  // table's checks.
  void read(const HeaderColumn& header, const std::string& cell, Conductor& c) const {
    const SectionColumn& column = *header.column;
    if (column.kind == ColumnKind::Text) {
      if (const std::optional<std::string> problem = textProblem(column, cell)) {
        refuse(column, *problem);
      }
      c.*column.text = cell;
      return;
    }
    const TypedLength typed = typedValue(header, numberText(column, cell));
    if (const std::optional<std::string> problem = valueProblem(column, cell, typed)) {
      refuse(column, *problem);
    }
    column.store(c, typed.meters() * header.ohmKm);
  }

 private:
  // The cell's number: a length in its unit, yes as 1 and no as 0.
  [[nodiscard]] TypedLength typedValue(const HeaderColumn& header, const std::string& cell) const {
    const SectionColumn& column = *header.column;
    if (column.kind == ColumnKind::Length) {
      const std::optional<TypedLength> value = typedLength(cell, header.unit);
      if (!value) {
        refuse(column, quotedText(cell) + " is not a length (a number, optionally followed by m, cm, mm, ft or in)");
      }
      return *value;
    }
    if (column.kind == ColumnKind::YesNo) {
      return {yesOrNo(column, cell) ? 1.0 : 0.0};
    }
    const std::optional<double> value = finiteNumber(cell);
    if (!value) {
      refuse(column, quotedText(cell) + " is not a number");
    }
    return {*value};
  }

  [[nodiscard]] bool yesOrNo(const SectionColumn& column, const std::string& cell) const {
    const std::string word = lowered(cell);
    if (word == "yes" || word == "y" || word == "true" || word == "1") {
      return true;
    }
    if (word == "no" || word == "n" || word == "false" || word == "0") {
      return false;
    }
    refuse(column, quotedText(cell) + " is not yes or no");
  }

  // A number's text with a decimal comma made a point where cells are
  // separated by semicolons; a comma-separated file's quoted thousands
  // separator is refused, as a number it cannot be.
  [[nodiscard]] std::string numberText(const SectionColumn& column, const std::string& cell) const {
    std::string text = cell;
    if (separator_ == ';') {
      std::replace(text.begin(), text.end(), ',', '.');
    } else if (hasThousandsSeparator(cell)) {
      std::string plain = cell;
      std::erase(plain, ',');
      refuse(column, quotedText(cell) + " has a thousands separator: write " + std::string(trimmed(plain)));
    }
    return text;
  }

  std::string where_;
  char separator_;
};

// A sheath's current is induced or none and an open conductor carries
// none: a current or phase given to either is a slip.
void refuseGivenCurrent(const Conductor& c, const std::array<bool, kSectionColumnCount>& given,
                        const CellReader& reader) {
  if (!isSheath(c) && !c.open) {
    return;
  }
  for (const std::string_view name : {"amps", "phase", "current_phase"}) {
    const SectionColumn& column = sectionColumn(name);
    if (given[indexOf(column)]) {
      reader.refuse(column, isSheath(c) ? "a sheath's current is not given: bonded both-ends it is induced, "
                                          "otherwise it is none"
                                        : "an open conductor carries no current");
    }
  }
}

Conductor conductorOf(const std::vector<HeaderColumn>& header, const CsvRecord& record, const std::string& fileName,
                      char separator) {
  const CellReader reader(fileName + ":" + std::to_string(record.line) + ": ", separator);
  Conductor c;
  std::array<bool, kSectionColumnCount> given{};
  for (std::size_t i = 0; i < header.size(); ++i) {
    const std::string& cell = i < record.cells.size() ? record.cells[i] : std::string();
    if (trimmed(cell).empty() || header[i].column == nullptr) {
      continue;
    }
    given[indexOf(*header[i].column)] = true;
    reader.read(header[i], cell, c);
  }
  refuseGivenCurrent(c, given, reader);
  c.induced = isInducedWire(c, given[indexOf(sectionColumn("amps"))]);
  if (c.induced) {
    c.currentPhaseDeg.reset();  // the induced current's angle is solved
  }
  for (const SectionColumn& column : sectionColumns()) {
    if (column.required && !given[indexOf(column)]) {
      reader.refuse(column, "a value is needed");
    }
  }
  return c;
}

// A header's name that starts as a number column's does, with what follows
// not one of its units (`amps_ft`, `x_yd`, `kv_ll`): a unit the program
// cannot read, not a column of the spreadsheet's own (as `circuit_id` is).
bool startsAsAColumn(const std::string& name) {
  return std::any_of(sectionColumns().begin(), sectionColumns().end(), [&](const SectionColumn& column) {
    return column.kind != ColumnKind::Text && name.starts_with(std::string(column.name) + "_");
  });
}

std::string unknownColumn(const std::string& where, const std::string& cell) {
  return where + "unknown column " + quotedText(cell) + " (the columns are " + columnList() +
         "; a length's name may end in _m, _cm, _mm, _ft or _in)";
}

// The column a header cell names; no column for a blank cell or one the
// program does not know (added to `ignored`). A slip is refused.
HeaderColumn headerCell(const std::string& cell, const std::string& where, std::string& ignored) {
  if (const std::optional<HeaderColumn> column = headerColumn(cell)) {
    return *column;
  }
  const std::string name = lowered(cell);
  if (name == "resistance") {
    throw SectionError(where + "column resistance: the name says its unit: resistance_ohm_km or resistance_ohm_mi");
  }
  if (const std::optional<std::string> near = nearColumnName(name)) {
    throw SectionError(where + "unknown column " + quotedText(cell) + ": did you mean " + *near + "?");
  }
  if (startsAsAColumn(name)) {
    throw SectionError(unknownColumn(where, cell));
  }
  if (!name.empty()) {
    ignored += (ignored.empty() ? "" : ", ") + quotedText(cell);
  }
  return {};
}

std::vector<HeaderColumn> headerOf(const CsvRecord& record, const std::string& fileName,
                                   std::vector<std::string>& warnings) {
  const std::string where = fileName + ":" + std::to_string(record.line) + ": ";
  std::vector<HeaderColumn> header;
  std::array<bool, kSectionColumnCount> seen{};
  std::string ignored;
  for (const std::string& cell : record.cells) {
    const HeaderColumn column = headerCell(cell, where, ignored);
    if (column.column != nullptr) {
      bool& once = seen[indexOf(*column.column)];
      if (once) {
        throw SectionError(where + "column " + std::string(column.column->name) + " is given twice");
      }
      once = true;
    }
    header.push_back(column);
  }
  for (const SectionColumn& column : sectionColumns()) {
    if (column.required && !seen[indexOf(column)]) {
      throw SectionError(where + "missing column " + std::string(column.name) + " (x and y are required)");
    }
  }
  if (!ignored.empty()) {
    warnings.push_back(where + "columns ignored, not known to the program: " + ignored);
  }
  return header;
}

// A row may have more cells than the header names, and a cell under a
// header cell left blank, only if they are blank.
void checkCellsHaveColumns(const std::vector<HeaderColumn>& header, const std::vector<std::string>& headerCells,
                           const CsvRecord& record, const std::string& fileName) {
  for (std::size_t i = 0; i < record.cells.size(); ++i) {
    if (trimmed(record.cells[i]).empty() || (i < header.size() && !trimmed(headerCells[i]).empty())) {
      continue;
    }
    const std::string where = fileName + ":" + std::to_string(record.line) + ": ";
    if (i >= header.size()) {
      throw SectionError(where + std::to_string(record.cells.size()) + " cells, but the header names " +
                         std::to_string(header.size()) + " columns");
    }
    throw SectionError(where + "cell " + std::to_string(i + 1) + " (" + quotedText(record.cells[i]) +
                       ") stands under a blank header cell");
  }
}

}  // namespace

bool namesSectionColumn(std::string_view header) { return headerColumn(header).has_value(); }

void setSectionCell(Conductor& c, std::string_view header, const std::string& cell) {
  const std::optional<HeaderColumn> column = headerColumn(header);
  if (!column) {
    throw std::logic_error("no section column " + std::string(header));
  }
  const bool wasInduced = c.induced;
  CellReader("", ',').read(*column, cell, c);
  // A current or phase given is no longer induced; a wire with a voltage is
  // none, nor one that carries no current. A sheath's or open conductor's
  // column makes the wire induced anew unless a current is given.
  const std::string_view name = column->column->name;
  if (isWrittenWhenGiven(*column->column)) {
    c.induced = isInducedWire(c, !wasInduced && c.amps != 0);
    return;
  }
  c.induced = wasInduced && name != "amps" && name != "phase" && c.kvLineToLine == 0 && !carriesNoCurrent(c);
}

namespace {

// Throws the first problem of the conductors read so far, if any.
void refuseSectionProblem(const SectionFile& section, const std::string& fileName) {
  if (const std::optional<SectionProblem> problem = sectionProblem(section.conductors)) {
    const auto lineOf = [&](std::size_t i) { return section.lines[i]; };
    throw SectionError(fileName + ":" + std::to_string(lineOf(problem->conductor)) + ": " +
                       describeSectionProblem(*problem, [&](std::size_t i) {
                         const Conductor& c = section.conductors[i];
                         if (i == problem->conductor) {
                           return c.name.empty() ? std::string("the conductor") : conductorPhrase(c, "");
                         }
                         return conductorPhrase(c, "line " + std::to_string(lineOf(i)));
                       }));
  }
}

// Where the reader stopped short of the end: a quote left open or a record
// too long to be a row.
void refuseStop(const CsvRecordReader& csv, const std::string& fileName) {
  if (const std::optional<int> line = csv.unclosedQuoteLine()) {
    throw SectionError(fileName + ":" + std::to_string(*line) +
                       ": a quoted cell is not closed before the end of the file");
  }
  if (const std::optional<int> line = csv.overlongLine()) {
    throw SectionError(fileName + ":" + std::to_string(*line) + ": a row longer than " +
                       std::to_string(kMostRecordBytes >> 20) + " MB: a section file has a row per conductor");
  }
}

}  // namespace

// Each row becomes a conductor as it is read, so that a file with too many
// rows is refused at the row beyond the bound, not after it is read whole.
SectionFile readSection(std::istream& in, const std::string& fileName) {
  CsvRecordReader csv(in);
  const std::optional<CsvRecord> headerRecord = csv.next();
  if (!headerRecord) {
    refuseStop(csv, fileName);
    throw SectionError(fileName + ":1: the file is empty: a section file has a header row, then a row per conductor");
  }
  SectionFile section;
  const std::vector<HeaderColumn> header = headerOf(*headerRecord, fileName, section.warnings);
  section.headerLine = headerRecord->line;
  while (const std::optional<CsvRecord> record = csv.next()) {
    checkCellsHaveColumns(header, headerRecord->cells, *record, fileName);
    section.conductors.push_back(conductorOf(header, *record, fileName, csv.separator()));
    section.lines.push_back(record->line);
    if (section.conductors.size() > kMostConductors) {
      refuseSectionProblem(section, fileName);
    }
  }
  refuseStop(csv, fileName);
  if (section.conductors.empty()) {
    throw SectionError(fileName + ":" + std::to_string(section.headerLine) + ": no conductor: the file has no row");
  }
  refuseSectionProblem(section, fileName);
  checkCircuits(section, fileName);
  warnOfLikelySlips(section, fileName);
  return section;
}

SectionFile readSection(std::string_view text, const std::string& fileName) {
  std::istringstream in{std::string(text)};
  return readSection(in, fileName);
}

}  // namespace quorvel::section
