#include "section/section_file.h"

#include <array>
#include <optional>

#include "engine/prepared_section.h"
#include "section/conductor_phrase.h"
#include "section/csv_records.h"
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

// A column of the header: what it holds and the unit of its bare numbers.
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

std::size_t indexOf(const SectionColumn& column) { return static_cast<std::size_t>(&column - sectionColumns().data()); }

class CellReader {
 public:
  CellReader(const std::string& fileName, int line) : fileName_(fileName), line_(line) {}

  [[noreturn]] void refuse(const SectionColumn& column, const std::string& what) const {
    throw SectionError(fileName_ + ":" + std::to_string(line_) + ": column " + std::string(column.name) + ": " + what);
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
    const TypedLength typed = typedValue(header, cell);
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

  const std::string& fileName_;
  int line_;
};

Conductor conductorOf(const std::vector<HeaderColumn>& header, const CsvRecord& record, const std::string& fileName) {
  const CellReader reader(fileName, record.line);
  Conductor c;
  std::array<bool, kSectionColumnCount> given{};
  for (std::size_t i = 0; i < header.size(); ++i) {
    const std::string& cell = i < record.cells.size() ? record.cells[i] : std::string();
    if (trimmed(cell).empty()) {
      continue;
    }
    given[indexOf(*header[i].column)] = true;
    reader.read(header[i], cell, c);
  }
  c.induced = isInducedWire(c, given[indexOf(sectionColumn("amps"))]);
  for (const SectionColumn& column : sectionColumns()) {
    if (column.required && !given[indexOf(column)]) {
      reader.refuse(column, "a value is needed");
    }
  }
  return c;
}

std::vector<HeaderColumn> headerOf(const CsvRecord& record, const std::string& fileName) {
  const std::string where = fileName + ":" + std::to_string(record.line) + ": ";
  std::vector<HeaderColumn> header;
  std::array<bool, kSectionColumnCount> seen{};
  for (const std::string& cell : record.cells) {
    const std::optional<HeaderColumn> column = headerColumn(cell);
    if (!column && lowered(cell) == "resistance") {
      throw SectionError(where + "column resistance: the name says its unit: resistance_ohm_km or resistance_ohm_mi");
    }
    if (!column) {
      throw SectionError(where + "unknown column " + quotedText(cell) + " (the columns are " + columnList() +
                         "; a length's name may end in _m, _cm, _mm, _ft or _in)");
    }
    bool& once = seen[indexOf(*column->column)];
    if (once) {
      throw SectionError(where + "column " + std::string(column->column->name) + " is given twice");
    }
    once = true;
    header.push_back(*column);
  }
  for (const SectionColumn& column : sectionColumns()) {
    if (column.required && !seen[indexOf(column)]) {
      throw SectionError(where + "missing column " + std::string(column.name) + " (x and y are required)");
    }
  }
  return header;
}

}  // namespace

SectionFile readSection(std::string_view text, const std::string& fileName) {
  const CsvRecords csv = csvRecords(text);
  if (csv.unclosedQuoteLine) {
    throw SectionError(fileName + ":" + std::to_string(*csv.unclosedQuoteLine) +
                       ": a quoted cell is not closed before the end of the file");
  }
  if (csv.records.empty()) {
    throw SectionError(fileName + ":1: the file is empty: a section file has a header row, then a row per conductor");
  }
  const CsvRecord& headerRecord = csv.records.front();
  const std::vector<HeaderColumn> header = headerOf(headerRecord, fileName);
  SectionFile section;
  section.headerLine = headerRecord.line;
  for (std::size_t r = 1; r < csv.records.size(); ++r) {
    const CsvRecord& record = csv.records[r];
    if (record.cells.size() > header.size()) {
      throw SectionError(fileName + ":" + std::to_string(record.line) + ": " + std::to_string(record.cells.size()) +
                         " cells, but the header names " + std::to_string(header.size()) + " columns");
    }
    section.conductors.push_back(conductorOf(header, record, fileName));
    section.lines.push_back(record.line);
  }
  if (section.conductors.empty()) {
    throw SectionError(fileName + ":" + std::to_string(section.headerLine) + ": no conductor: the file has no row");
  }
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
  return section;
}

}  // namespace quorvel::section
