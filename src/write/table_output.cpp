#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/precision.h"
#include "section/load_file.h"
#include "solve/point_quantities.h"
#include "values/csv_cell.h"
#include "values/number_text.h"
#include "values/report_values.h"
#include "write/output.h"

namespace quorvel::profile {

namespace {

std::string unitText(Unit unit) { return unit == Unit::Feet ? "ft" : "m"; }

// A column of the table: its heading and its quantity.
struct TableColumn {
  std::string heading;
  const QuantityRow* quantity;
};

// The characters of a UTF-8 text.
std::size_t visibleLength(const std::string& text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A column is two blanks and room for its heading or the widest figure,
// whichever is wider, with the text right-aligned in it.
std::size_t cellWidth(const std::string& heading) {
  return 2 + std::max<std::size_t>(kFigureWidth, visibleLength(heading));
}

// Appends a text of `length` characters right-aligned in a column of
// `width`, after at least two blanks.
void appendCell(std::string& line, std::string_view text, std::size_t length, std::size_t width) {
  line.append(width > length ? width - length : 2, ' ');
  line.append(text);
}

// Appends a figure right-aligned in a column of `width`.
void appendFigure(std::string& line, double value, int decimals, std::size_t width) {
  std::string figure;
  const std::size_t length = appendFixedOrExponent(figure, value, decimals);
  appendCell(line, figure, length, width);
}

// The decimals of a statistic: its quantity's, a fraction's to 1e-4.
int statisticDecimals(const StatisticColumn& column, LimitOn limitOn) {
  return column.statistic == TimeStatistic::Above ? 4 : quantity(checkedQuantity(column.electric, limitOn)).decimals;
}

class TableWriter : public RowWriter {
 public:
  TableWriter(TextSink sink, Unit unit, LimitOn limitOn, ConductorPhrases phrases, bool electric,
              StatisticOutput statistics)
      : sink_(std::move(sink)),
        unit_(unit),
        limitOn_(limitOn),
        phrases_(std::move(phrases)),
        coordinateWidth_(cellWidth("x (" + unitText(unit) + ")")),
        statistics_(std::move(statistics)) {
    for (const QuantityRow& entry : pointQuantities()) {
      if (entry.electric && !electric) {
        continue;
      }
      const bool onMax = limitOn == LimitOn::Max && !entry.headingOnMax.empty();
      (entry.electric ? electricColumns_ : columns_)
          .push_back({std::string(onMax ? entry.headingOnMax : entry.heading), &entry});
    }
  }

  void begin() override {
    const std::string unit = " (" + unitText(unit_) + ")";
    std::string line;
    for (const std::string& heading : {"x" + unit, "y" + unit}) {
      appendCell(line, heading, visibleLength(heading), cellWidth(heading));
    }
    for (const TableColumn& column : columns_) {
      appendCell(line, column.heading, visibleLength(column.heading), cellWidth(column.heading));
    }
    for (const TableColumn& column : electricColumns_) {
      appendCell(line, column.heading, visibleLength(column.heading), cellWidth(column.heading));
    }
    for (const StatisticColumn& column : statistics_.columns) {
      appendCell(line, column.heading, visibleLength(column.heading), statisticWidth(column));
    }
    sink_(line + "\n");
  }

  void rowText(const PointRow& row, std::string& line) const override {
    appendFigure(line, row.asked.x.in(unit_), 2, coordinateWidth_);
    appendFigure(line, row.asked.y.in(unit_), 2, coordinateWidth_);
    if (!hasMagneticField(row.field)) {
      line += "  no field: " + pointClause(row.field, phrases_);
    } else {
      for (const TableColumn& column : columns_) {
        appendFigure(line, shownValue(*column.quantity, row.field), column.quantity->decimals,
                     cellWidth(column.heading));
      }
      if (row.field.electric == ElectricStatus::NoVoltage) {
        // No electric column: nothing to say in place of its values.
      } else if (row.field.electric != ElectricStatus::Ok) {
        line += "  no electric field: " + electricClause(row.field, phrases_);
      } else {
        for (const TableColumn& column : electricColumns_) {
          appendFigure(line, shownValue(*column.quantity, row.field), column.quantity->decimals,
                       cellWidth(column.heading));
        }
      }
      appendStatistics(line, row.field.statistics);
    }
    line += '\n';
  }

  void writeText(std::string_view text) override { sink_(text); }

  void end(const Summary& summary) override { sink_(summary.text()); }

 private:
  // A time's column is as wide as a date and time in ISO 8601.
  [[nodiscard]] std::size_t statisticWidth(const StatisticColumn& column) const {
    const bool time = column.statistic == TimeStatistic::MaxTime && statistics_.dates;
    return std::max(cellWidth(column.heading), time ? std::size_t{22} : std::size_t{0});
  }

  // The statistics of each field that the point holds.
  void appendStatistics(std::string& line, const PointStatistics& statistics) const {
    for (const StatisticColumn& column : statistics_.columns) {
      if (!(column.electric ? statistics.electric : statistics.magnetic)) {
        continue;
      }
      if (column.statistic == TimeStatistic::MaxTime) {
        const std::string text = statisticText(column, statistics, statistics_.dates, false);
        appendCell(line, text, text.size(), statisticWidth(column));
        continue;
      }
      const auto& slots = column.electric ? statistics.e : statistics.b;
      appendFigure(line, slots[column.slot], statisticDecimals(column, limitOn_), statisticWidth(column));
    }
  }

  TextSink sink_;
  Unit unit_;
  LimitOn limitOn_;
  ConductorPhrases phrases_;
  std::size_t coordinateWidth_;
  std::vector<TableColumn> columns_;          // the magnetic field's
  std::vector<TableColumn> electricColumns_;  // shown where the electric field is solved
  StatisticOutput statistics_;
};

// The significant digits of a CSV value of the pole's runs.
constexpr int kCsvDigits = 9;

// Appends numbers to a CSV row, each followed by its comma: for the pole's
// singles and the electric field beside them, 9 significant digits, as
// they have always been written; for a section, the fewest digits that
// read back to the same double.
void appendNumbers(std::string& text, std::initializer_list<double> values, CsvDigits digits) {
  for (const double value : values) {
    if (digits == CsvDigits::RoundTrip) {
      text += std::isnan(value) ? "NaN" : shortest(value);
    } else {
      appendSignificant(text, value, kCsvDigits);
    }
    text += ',';
  }
}

// Appends the cells of the quantities of one field, each with its comma:
// the values where the point holds them, NaN where it has no field at all,
// nothing for the electric field below the ground or when no conductor
// has a voltage.
void appendQuantityCells(std::string& text, const PointField& f, bool electric, CsvDigits digits) {
  for (const QuantityRow& entry : pointQuantities()) {
    if (entry.electric != electric) {
      continue;
    }
    if (holds(entry, f)) {
      appendNumbers(text, {valueOf(entry, f)}, digits);
    } else {
      const bool blank = f.electric == ElectricStatus::BelowGround || f.electric == ElectricStatus::NoVoltage;
      text += electric && blank ? "," : "NaN,";
    }
  }
}

class CsvWriter : public RowWriter {
 public:
  CsvWriter(TextSink sink, Unit unit, CsvConductors conductors, StatisticOutput statistics)
      : sink_(std::move(sink)), unit_(unit), conductors_(std::move(conductors)), statistics_(std::move(statistics)) {}

  // The coordinates, the magnetic quantities, the conductor, the electric
  // quantities and the status.
  void begin() override {
    const std::string unit = unitText(unit_);
    std::string header = "x_" + unit + ",y_" + unit + ",";
    for (const bool electric : {false, true}) {
      for (const QuantityRow& entry : pointQuantities()) {
        if (entry.electric == electric) {
          header += std::string(entry.csvName) + ",";
        }
      }
      if (!electric) {
        header += "conductor,";
      }
    }
    for (const StatisticColumn& column : statistics_.columns) {
      header += column.csvName + ",";
    }
    sink_(header + "status\n");
  }

  void rowText(const PointRow& row, std::string& text) const override {
    const CsvDigits digits = conductors_.digits;
    const PointField& f = row.field;
    appendNumbers(text, {row.asked.x.in(unit_), row.asked.y.in(unit_)}, digits);
    appendQuantityCells(text, f, false, digits);
    appendConductorCell(text, rowConductor(f));
    appendQuantityCells(text, f, true, digits);
    // A field without its statistics at the point has NaN in their place.
    for (const StatisticColumn& column : statistics_.columns) {
      const bool held = column.electric ? f.statistics.electric : f.statistics.magnetic;
      text += held ? statisticText(column, f.statistics, statistics_.dates, digits == CsvDigits::RoundTrip) : "NaN";
      text += ',';
    }
    text += rowStatusWord(f);
    text += '\n';
  }

  void writeText(std::string_view text) override { sink_(text); }

  void end(const Summary&) override {}

 private:
  // Appends the conductor's name, or its number when the run names none
  // (0 for none), and its comma.
  void appendConductorCell(std::string& text, int conductor) const {
    const auto index = static_cast<std::size_t>(conductor - 1);
    if (conductor >= 1 && index < conductors_.names.size()) {
      text += csvCell(conductors_.names[index]);
    } else {
      std::array<char, 16> digits{};
      text.append(digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), conductor).ptr);
    }
    text += ',';
  }

  TextSink sink_;
  Unit unit_;
  CsvConductors conductors_;
  StatisticOutput statistics_;
};

}  // namespace

std::string statisticText(const StatisticColumn& column, const PointStatistics& statistics, bool dates,
                          bool roundTrip) {
  const double value = (column.electric ? statistics.e : statistics.b)[column.slot];
  if (column.statistic == TimeStatistic::MaxTime) {
    return section::timeText(value, dates);
  }
  std::string text;
  appendNumbers(text, {value}, roundTrip ? CsvDigits::RoundTrip : CsvDigits::Single);
  text.pop_back();
  return text;
}

std::unique_ptr<RowWriter> tableWriter(TextSink sink, Unit unit, LimitOn limitOn, ConductorPhrases phrases,
                                       bool electric, StatisticOutput statistics) {
  return std::make_unique<TableWriter>(std::move(sink), unit, limitOn, std::move(phrases), electric,
                                       std::move(statistics));
}

std::unique_ptr<RowWriter> csvWriter(TextSink sink, Unit unit, CsvConductors conductors, StatisticOutput statistics) {
  return std::make_unique<CsvWriter>(std::move(sink), unit, std::move(conductors), std::move(statistics));
}

}  // namespace quorvel::profile
