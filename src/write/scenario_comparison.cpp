/*
 * Sets several finished summaries side by side as a table of aligned columns, with the scenario
 * added first as the baseline for the percentages. add() copies out of a Summary what a row needs,
 * and text() turns the entries into rows of plain strings and lines them up last, when all widths
 * are known. headingRow and entryRow must therefore push their cells in the same order: for B and
 * then E the edges, the highest value and its place, and at the end the limits. In each pair of
 * values index 0 is the magnetic field and index 1 the electric one.
 */
#include "write/scenario_comparison.h"

#include <algorithm>
#include <utility>

#include "limits/limits.h"
#include "solve/point_quantities.h"
#include "solve/point_solver.h"
#include "values/number_text.h"

namespace quorvel::profile {

namespace {

std::string unitText(Unit unit) { return unit == Unit::Feet ? "ft" : "m"; }

// Counts the bytes that do not continue a UTF-8 character, so "µT", three bytes long, takes two
// columns.
std::size_t visibleLength(const std::string& text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The checked value of each field at a point, when it has that field.
std::array<std::optional<double>, 2> checkedValues(const PointField& f, LimitOn limitOn) {
  std::array<std::optional<double>, 2> values;
  if (!hasMagneticField(f)) {
    return values;  // a point without the magnetic field has neither
  }
  for (const bool electric : {false, true}) {
    const QuantityRow& entry = quantity(checkedQuantity(electric, limitOn));
    // The electric slot can stay empty beside a filled magnetic one; cell() then shows "no field"
    // for it alone.
    if (holds(entry, f)) {
      values[electric ? 1 : 0] = valueOf(entry, f);
    }
  }
  return values;
}

// The rows in columns, each indented by three blanks and the next two
// apart: the names to the left, the figures to the right. A row has no
// more columns than the heading, the first row.
std::string alignedText(const std::vector<std::vector<std::string>>& rows) {
  // Needs at least one row; text() puts the heading in before any entry.
  std::vector<std::size_t> widths(rows.front().size(), 0);
  for (const std::vector<std::string>& row : rows) {
    for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c) {
      widths[c] = std::max(widths[c], visibleLength(row[c]));
    }
  }
  std::string text;
  for (const std::vector<std::string>& row : rows) {
    std::string line = " ";
    for (std::size_t c = 0; c < row.size(); ++c) {
      // Cannot wrap below zero, as the width is the greatest over the rows and so at least this
      // cell's own length.
      const std::size_t pad = widths[c] - visibleLength(row[c]);
      line += "  ";
      line += c == 0 ? row[c] + std::string(pad, ' ') : std::string(pad, ' ') + row[c];
    }
    while (!line.empty() && line.back() == ' ') {
      line.pop_back();
    }
    text += line + "\n";
  }
  return text;
}

}  // namespace

ScenarioComparison::ScenarioComparison(Unit unit, LimitOn limitOn, bool microtesla, std::optional<RowEdges> edges,
                                       bool grid)
    : unit_(unit), limitOn_(limitOn), microtesla_(microtesla), edges_(edges), grid_(grid) {}

void ScenarioComparison::add(const std::string& name, const Summary& summary) {
  // The highest values follow the summary's own choice of quantity and the edges follow limitOn_,
  // so the two must agree for a row to compare like with like.
  Entry entry{name, {summary.highestChecked(false), summary.highestChecked(true)}, {}, summary.limitExceeded()};
  for (const PointField& edge : summary.edgeFields()) {
    entry.edges.push_back(checkedValues(edge, limitOn_));
  }
  entries_.push_back(std::move(entry));
}

std::optional<std::string> ScenarioComparison::changeText(double value, double first) {
  // Written as a negation so that a NaN baseline is refused along with zero and negative ones.
  if (!(first > 0)) {
    return std::nullopt;
  }
  // The plus flag gives a rise its sign: 4.5 against 4 is 0.5 / 4 * 100, shown as "+12.5%".
  return formatted("%+.1f%%", (value - first) / first * 100);
}

std::string ScenarioComparison::valueText(double value, bool electric) const {
  if (electric) {
    return fixedOrExponent(value, 3);
  }
  return microtesla_ ? fixedOrExponent(value / kMilligaussPerMicrotesla, 3) : fixedOrExponent(value, 2);
}

std::string ScenarioComparison::cell(const std::optional<double>& value, const std::optional<double>& first,
                                     bool electric) const {
  if (!value) {
    return "no field";
  }
  std::string text = valueText(*value, electric);
  if (first) {
    // The change is worked from the full values, not the rounded figures shown, so it may differ
    // slightly from what the table's own figures give.
    if (const std::optional<std::string> change = changeText(*value, *first)) {
      text += " (" + *change + ")";
    }
  }
  return text;
}

std::string ScenarioComparison::whereText(const Summary::Highest& at) const {
  const std::string unit = " " + unitText(unit_);
  std::string text = "x = " + fixedOrExponent(at.x.in(unit_), 2) + unit;
  // A point with z gets its y even without a grid, since x and z alone would not place it.
  if (grid_ || at.z) {
    text += ", y = " + fixedOrExponent(at.y.in(unit_), 2) + unit;
  }
  if (at.z) {
    text += ", z = " + fixedOrExponent(at.z->in(unit_), 2) + unit;
  }
  return text;
}

std::vector<std::string> ScenarioComparison::headingRow() const {
  const std::string unit = unitText(unit_);
  std::vector<std::string> heading{"scenario"};
  for (const std::string field : {"B", "E"}) {
    if (edges_) {
      // A summary must bring as many edge fields as there are edges here, or its figures slip
      // under the wrong headings and the row outgrows the heading.
      for (const AskedPoint& edge : *edges_) {
        std::string at = field;
        at += " at " + fixedOrExponent(edge.x.in(unit_), 2);
        at += " " + unit;
        heading.push_back(std::move(at));
      }
    }
    heading.push_back("highest " + field);
    heading.emplace_back("at");
  }
  heading.emplace_back("limits");
  return heading;
}

// The cells of one scenario: for each field its values at the edges and its
// highest value with where, compared with the first scenario's (the first
// itself is compared with nothing).
std::vector<std::string> ScenarioComparison::entryRow(const Entry& entry, const Entry& first) const {
  std::vector<std::string> row{entry.name};
  for (const std::size_t f : {0U, 1U}) {
    const bool electric = f == 1;
    for (std::size_t e = 0; e < entry.edges.size(); ++e) {
      // The baseline is known by its address, not its name, so a later scenario of the same name
      // is still compared.
      const bool compared = &entry != &first && e < first.edges.size();
      row.push_back(cell(entry.edges[e][f], compared ? first.edges[e][f] : std::nullopt, electric));
    }
    const std::optional<Summary::Highest>& highest = entry.highest[f];
    const std::optional<double> value = highest ? std::optional(highest->value) : std::nullopt;
    const std::optional<double> firstValue =
        &entry != &first && first.highest[f] ? std::optional(first.highest[f]->value) : std::nullopt;
    row.push_back(cell(value, firstValue, electric));
    // An empty cell keeps the later columns under their headings when there is no place to give.
    row.push_back(highest ? whereText(*highest) : "");
  }
  row.emplace_back(entry.exceeded ? "exceeded" : "within");
  return row;
}

std::string ScenarioComparison::text() const {
  if (entries_.empty()) {
    return "";
  }
  std::vector<std::vector<std::string>> rows{headingRow()};
  const Entry& first = entries_.front();
  // Taken by reference because entryRow compares addresses; a copy of the first entry would be
  // compared with itself.
  for (const Entry& entry : entries_) {
    rows.push_back(entryRow(entry, first));
  }
  const std::string quantity = limitOn_ == LimitOn::Max ? "maximum field" : "resultant";
  const std::string bUnit = microtesla_ ? "µT" : "mG";
  return "\nScenarios compared: B the magnetic field's " + quantity + " in " + bUnit +
         ", E the electric field's in kV/m; in brackets the change against " + first.name + "\n" + alignedText(rows);
}

}  // namespace quorvel::profile
