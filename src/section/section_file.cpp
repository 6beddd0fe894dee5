#include "section/section_file.h"

#include <array>
#include <cmath>
#include <optional>
#include <variant>

#include "engine/prepared_section.h"
#include "section/conductor_phrase.h"
#include "section/csv_records.h"
#include "values/diameter_slip.h"
#include "values/escaped_text.h"
#include "values/length_units.h"
#include "values/plain_value.h"

namespace quorvel::section {

namespace {

enum class Column { Name, Circuit, X, Y, Amps, Phase, Kv, Diameter, Bundle, BundleDiameter, Shielded, Resistance, Gmr };

struct ColumnSpec {
  std::string_view name;
  Column column;
  bool length;
};

constexpr std::array<ColumnSpec, 13> kColumns{{
    {"name", Column::Name, false},
    {"circuit", Column::Circuit, false},
    {"x", Column::X, true},
    {"y", Column::Y, true},
    {"amps", Column::Amps, false},
    {"phase", Column::Phase, false},
    {"kv", Column::Kv, false},
    {"diameter", Column::Diameter, true},
    {"bundle", Column::Bundle, false},
    {"bundle_diameter", Column::BundleDiameter, true},
    {"shielded", Column::Shielded, false},
    {"resistance", Column::Resistance, false},
    {"gmr", Column::Gmr, true},
}};

// The units a resistance's column is named in, and what one is in ohm/km.
struct ResistanceUnit {
  std::string_view suffix;
  double ohmKm;
};
constexpr std::array<ResistanceUnit, 2> kResistanceUnits{{{"ohm_km", 1}, {"ohm_mi", 1 / 1.609344}}};

std::string lowered(std::string_view text) {
  std::string lower(trimmed(text));
  for (char& c : lower) {
    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return lower;
}

// A column of the header: what it holds and the unit of its bare numbers.
struct HeaderColumn {
  const ColumnSpec* spec = nullptr;
  LengthUnit unit = LengthUnit::Meters;
  double ohmKm = 1;  // what a resistance's bare number is in ohm/km
};

std::optional<HeaderColumn> headerColumn(std::string_view text) {
  const std::string name = lowered(text);
  for (const ColumnSpec& spec : kColumns) {
    if (spec.column == Column::Resistance) {
      for (const ResistanceUnit& unit : kResistanceUnits) {
        if (name == std::string(spec.name) + "_" + std::string(unit.suffix)) {
          return HeaderColumn{&spec, LengthUnit::Meters, unit.ohmKm};
        }
      }
      continue;
    }
    if (name == spec.name) {
      return HeaderColumn{&spec, LengthUnit::Meters};
    }
    if (spec.length && name.size() > spec.name.size() + 1 && name.starts_with(spec.name) &&
        name[spec.name.size()] == '_') {
      if (const auto unit = lengthUnitNamed(std::string_view(name).substr(spec.name.size() + 1))) {
        return HeaderColumn{&spec, *unit};
      }
    }
  }
  return std::nullopt;
}

std::string columnList() {
  std::string list;
  for (const ColumnSpec& spec : kColumns) {
    list += (list.empty() ? "" : ", ") + std::string(spec.name);
    if (spec.column == Column::Resistance) {
      list += "_ohm_km (or _ohm_mi)";
    }
  }
  return list;
}

class RowReader {
 public:
  RowReader(const std::string& fileName, int line) : fileName_(fileName), line_(line) {}

  [[noreturn]] void refuse(const ColumnSpec& spec, const std::string& what) const {
    throw SectionError(fileName_ + ":" + std::to_string(line_) + ": column " + std::string(spec.name) + ": " + what);
  }

  // A text cell: printable UTF-8 (escapedText changes nothing in it but
  // its backslashes), so that a name can be shown anywhere as it stands.
  [[nodiscard]] std::string text(const ColumnSpec& spec, const std::string& cell) const {
    if (!isPrintableText(cell)) {
      refuse(spec, quotedText(cell) + " is not printable UTF-8 text");
    }
    return cell;
  }

  [[nodiscard]] double number(const ColumnSpec& spec, const std::string& cell) const {
    const std::optional<double> value = finiteNumber(cell);
    if (!value) {
      refuse(spec, quotedText(cell) + " is not a number");
    }
    return *value;
  }

  [[nodiscard]] double length(const HeaderColumn& column, const std::string& cell) const {
    const std::optional<TypedLength> value = typedLength(cell, column.unit);
    if (!value) {
      refuse(*column.spec,
             quotedText(cell) + " is not a length (a number, optionally followed by m, cm, mm, ft or in)");
    }
    return value->meters();
  }

  [[nodiscard]] double notNegative(const ColumnSpec& spec, const std::string& cell, double value) const {
    if (value < 0) {
      refuse(spec, quotedText(cell) + " must not be negative");
    }
    return value;
  }

  // A diameter: above 0, and not so wide that it must have been meant in
  // a smaller unit.
  [[nodiscard]] double diameter(const HeaderColumn& column, const std::string& cell) const {
    const double meters = length(column, cell);
    if (!(meters > 0)) {
      refuse(*column.spec, quotedText(cell) + " must be above 0");
    }
    const bool one = column.spec->column == Column::Diameter;
    if (const std::optional<std::string> slip =
            diameterSlip(cell, *typedLength(cell, column.unit), one ? kLargestDiameterM : kLargestBundleDiameterM,
                         one ? "conductor" : "bundle")) {
      refuse(*column.spec, *slip);
    }
    return meters;
  }

  [[nodiscard]] int bundle(const ColumnSpec& spec, const std::string& cell) const {
    const double value = number(spec, cell);
    if (value != std::floor(value) || value < 1 || value > kMostSubconductors) {
      refuse(spec, quotedText(cell) + " is not a whole number of subconductors from 1 to " +
                       std::to_string(kMostSubconductors));
    }
    return static_cast<int>(value);
  }

  [[nodiscard]] bool yesOrNo(const ColumnSpec& spec, const std::string& cell) const {
    const std::string word = lowered(cell);
    if (word == "yes" || word == "y" || word == "true" || word == "1") {
      return true;
    }
    if (word == "no" || word == "n" || word == "false" || word == "0") {
      return false;
    }
    refuse(spec, quotedText(cell) + " is not yes or no");
  }

 private:
  const std::string& fileName_;
  int line_;
};

Conductor conductorOf(const std::vector<HeaderColumn>& header, const CsvRecord& record, const std::string& fileName) {
  const RowReader reader(fileName, record.line);
  Conductor c;
  std::array<bool, kColumns.size()> given{};
  for (std::size_t i = 0; i < header.size(); ++i) {
    const std::string& cell = i < record.cells.size() ? record.cells[i] : std::string();
    if (trimmed(cell).empty()) {
      continue;
    }
    const HeaderColumn& column = header[i];
    const ColumnSpec& spec = *column.spec;
    given[static_cast<std::size_t>(spec.column)] = true;
    switch (spec.column) {
      case Column::Name:
        c.name = reader.text(spec, cell);
        break;
      case Column::Circuit:
        c.circuit = reader.text(spec, cell);
        break;
      case Column::X:
        c.xM = reader.length(column, cell);
        break;
      case Column::Y:
        c.yM = reader.length(column, cell);
        break;
      case Column::Amps:
        c.amps = reader.notNegative(spec, cell, reader.number(spec, cell));
        break;
      case Column::Phase:
        c.phaseDeg = reader.number(spec, cell);
        break;
      case Column::Kv:
        c.kvLineToLine = reader.notNegative(spec, cell, reader.number(spec, cell));
        break;
      case Column::Diameter:
      case Column::BundleDiameter:
        (spec.column == Column::Diameter ? c.diameterM : c.bundleDiameterM) = reader.diameter(column, cell);
        break;
      case Column::Bundle:
        c.subconductors = reader.bundle(spec, cell);
        break;
      case Column::Shielded:
        c.shielded = reader.yesOrNo(spec, cell);
        break;
      case Column::Resistance:
        c.resistanceOhmKm = reader.notNegative(spec, cell, reader.number(spec, cell)) * column.ohmKm;
        break;
      case Column::Gmr:
        c.gmrM = reader.length(column, cell);
        if (!(c.gmrM > 0)) {
          reader.refuse(spec, quotedText(cell) + " must be above 0");
        }
        break;
    }
  }
  // A grounded wire with a resistance whose current is not given carries
  // the current the others induce in it.
  c.induced = c.kvLineToLine == 0 && c.resistanceOhmKm > 0 && !given[static_cast<std::size_t>(Column::Amps)];
  for (const Column required : {Column::X, Column::Y}) {
    if (!given[static_cast<std::size_t>(required)]) {
      reader.refuse(kColumns[static_cast<std::size_t>(required)], "a value is needed");
    }
  }
  return c;
}

std::vector<HeaderColumn> headerOf(const CsvRecord& record, const std::string& fileName) {
  const std::string where = fileName + ":" + std::to_string(record.line) + ": ";
  std::vector<HeaderColumn> header;
  std::array<bool, kColumns.size()> seen{};
  for (const std::string& cell : record.cells) {
    const std::optional<HeaderColumn> column = headerColumn(cell);
    if (!column && lowered(cell) == "resistance") {
      throw SectionError(where + "column resistance: the name says its unit: resistance_ohm_km or resistance_ohm_mi");
    }
    if (!column) {
      throw SectionError(where + "unknown column " + quotedText(cell) + " (the columns are " + columnList() +
                         "; a length's name may end in _m, _cm, _mm, _ft or _in)");
    }
    bool& once = seen[static_cast<std::size_t>(column->spec->column)];
    if (once) {
      throw SectionError(where + "column " + std::string(column->spec->name) + " is given twice");
    }
    once = true;
    header.push_back(*column);
  }
  for (const Column required : {Column::X, Column::Y}) {
    if (!seen[static_cast<std::size_t>(required)]) {
      throw SectionError(where + "missing column " + std::string(kColumns[static_cast<std::size_t>(required)].name) +
                         " (x and y are required)");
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

// escapedText changes nothing in printable UTF-8 but its backslashes.
bool isPrintableText(std::string_view text) {
  std::string withoutBackslashes(text);
  std::erase(withoutBackslashes, '\\');
  return escapedText(withoutBackslashes) == withoutBackslashes;
}

}  // namespace quorvel::section
