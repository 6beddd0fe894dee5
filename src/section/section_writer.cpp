#include "section/section_writer.h"

#include "section/section_columns.h"
#include "values/csv_cell.h"
#include "values/number_text.h"

namespace quorvel::section {

namespace {

std::string cellOf(const SectionColumn& column, const Conductor& c) {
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
    default:
      return shortest(value);
  }
}

}  // namespace

std::string sectionText(std::span<const Conductor> conductors) {
  std::string text;
  for (const SectionColumn& column : sectionColumns()) {
    text += (text.empty() ? "" : ",") + writtenHeaderName(column);
  }
  text += "\n";
  for (const Conductor& c : conductors) {
    bool first = true;
    for (const SectionColumn& column : sectionColumns()) {
      text += (first ? "" : ",") + cellOf(column, c);
      first = false;
    }
    text += "\n";
  }
  return text;
}

}  // namespace quorvel::section
