#include "section/section_writer.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "section/section_columns.h"
#include "values/csv_cell.h"
#include "values/number_text.h"

namespace quorvel::section {

namespace {

// The most significant digits a double needs to read back.
constexpr int kMostDigits = 17;

// The unit a length column is written in: the positions' for x and y, and
// for the sizes of a conductor inches beside feet.
LengthUnit unitOf(const SectionColumn& column, LengthUnit positions) {
  if (positions == LengthUnit::Meters) {
    return LengthUnit::Meters;
  }
  return column.required ? positions : LengthUnit::Inches;
}

// The fewest digits of `meters` in `unit` that read back to it exactly.
std::string lengthText(double meters, LengthUnit unit) {
  if (unit == LengthUnit::Meters || meters == 0) {
    return shortest(meters);
  }
  const double inUnit = meters / metersPer(unit);
  for (int digits = 1; digits <= kMostDigits; ++digits) {
    std::string rounded;
    appendSignificant(rounded, inUnit, digits);
    // The shortest text of the rounded number: "40", not "4e+01".
    std::string text = shortest(typedLength(rounded, unit)->value);
    const std::optional<TypedLength> back = typedLength(text, unit);
    if (back && back->meters() == meters) {
      return text;
    }
  }
  return shortest(meters) + "m";
}

std::string cellOf(const SectionColumn& column, const Conductor& c, LengthUnit positions) {
  if (column.kind == ColumnKind::Text) {
    return csvCell(c.*column.text);
  }
  if (column.blank(c)) {
    return "";
  }
  const double value = column.number(c);
  switch (column.kind) {
    case ColumnKind::Count:
      return std::to_string(static_cast<int>(value));
    case ColumnKind::YesNo:
      return value != 0 ? "yes" : "no";
    case ColumnKind::Length:
      return lengthText(value, unitOf(column, positions));
    default:
      return shortest(value);
  }
}

// Whether a column is written: every column, but those written only when
// some conductor has a value in them.
bool isWritten(const SectionColumn& column, std::span<const Conductor> conductors, LengthUnit positions) {
  return !isWrittenWhenGiven(column) || std::any_of(conductors.begin(), conductors.end(), [&](const Conductor& c) {
    return !cellOf(column, c, positions).empty() && cellOf(column, c, positions) != "no";
  });
}

}  // namespace

std::string sectionText(std::span<const Conductor> conductors, LengthUnit positions) {
  std::vector<const SectionColumn*> written;
  for (const SectionColumn& column : sectionColumns()) {
    if (isWritten(column, conductors, positions)) {
      written.push_back(&column);
    }
  }
  std::string text;
  for (const SectionColumn* columnOf : written) {
    const SectionColumn& column = *columnOf;
    const bool inUnit = column.kind == ColumnKind::Length && positions != LengthUnit::Meters;
    text += (text.empty() ? "" : ",") + writtenHeaderName(column) +
            (inUnit ? "_" + std::string(unitSymbol(unitOf(column, positions))) : "");
  }
  text += "\n";
  for (const Conductor& c : conductors) {
    bool first = true;
    for (const SectionColumn* column : written) {
      text += (first ? "" : ",") + cellOf(*column, c, positions);
      first = false;
    }
    text += "\n";
  }
  return text;
}

}  // namespace quorvel::section
