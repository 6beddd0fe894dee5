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

// A column of the table: its heading, its quantity and its width.
struct TableColumn {
  std::string heading;
  const QuantityRow* quantity;
  std::size_t width;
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

// A column of statistics laid out once for the run: its width and, for a
// figure, its decimals.
struct StatisticCell {
  StatisticColumn column;
  std::size_t width;
  int decimals;
};

// A time's column is as wide as a date and time in ISO 8601; a statistic
// has its quantity's decimals, a fraction 1e-4.
std::vector<StatisticCell> statisticCells(const StatisticOutput& statistics, LimitOn limitOn) {
  std::vector<StatisticCell> cells;
  for (const StatisticColumn& column : statistics.columns) {
    const bool time = column.statistic == TimeStatistic::MaxTime && statistics.dates;
    const std::size_t width = std::max(cellWidth(column.heading), time ? std::size_t{22} : std::size_t{0});
    const int decimals =
        column.statistic == TimeStatistic::Above ? 4 : quantity(checkedQuantity(column.electric, limitOn)).decimals;
    cells.push_back({column, width, decimals});
  }
  return cells;
}

class TableWriter : public RowWriter {
 public:
  TableWriter(TextSink sink, Unit unit, LimitOn limitOn, ConductorPhrases phrases, bool electric, PointColumns points,
              const StatisticOutput& statistics)
      : sink_(std::move(sink)),
        unit_(unit),
        phrases_(std::move(phrases)),
        coordinateWidth_(cellWidth((points.space ? "along (" : "x (") + unitText(unit) + ")")),
        points_(points),
        statistics_(statisticCells(statistics, limitOn)),
        dates_(statistics.dates) {
    for (const QuantityRow& entry : pointQuantities()) {
      if ((entry.electric && !electric) || !shownInRun(entry, points.space, points.corona)) {
        continue;
      }
      const bool onMax = limitOn == LimitOn::Max && !entry.headingOnMax.empty();
      std::string heading(onMax ? entry.headingOnMax : entry.heading);
      const std::size_t width = cellWidth(heading);
      (entry.corona     ? coronaColumns_
       : entry.electric ? electricColumns_
                        : columns_)
          .push_back({std::move(heading), &entry, width});
    }
  }

  void begin() override {
    const std::string unit = " (" + unitText(unit_) + ")";
    std::string line;
    for (const std::string& heading : {"x" + unit, "y" + unit}) {
      appendCell(line, heading, visibleLength(heading), points_.space ? coordinateWidth_ : cellWidth(heading));
    }
    if (points_.space) {
      appendCell(line, "z" + unit, visibleLength("z" + unit), coordinateWidth_);
    }
    if (points_.along) {
      appendCell(line, "along" + unit, visibleLength("along" + unit), coordinateWidth_);
    }
    for (const std::vector<TableColumn>* group : {&columns_, &electricColumns_, &coronaColumns_}) {
      for (const TableColumn& column : *group) {
        appendCell(line, column.heading, visibleLength(column.heading), column.width);
      }
    }
    for (const StatisticCell& cell : statistics_) {
      appendCell(line, cell.column.heading, visibleLength(cell.column.heading), cell.width);
    }
    sink_(line + "\n");
  }

  void rowText(const PointRow& row, std::string& line) const override {
    const std::size_t width = coordinateWidth_;
    appendFigure(line, row.asked.x.in(unit_), 2, width);
    appendFigure(line, row.asked.y.in(unit_), 2, width);
    if (points_.space) {
      appendFigure(line, row.asked.z ? row.asked.z->in(unit_) : 0, 2, width);
    }
    if (points_.along) {
      appendFigure(line, row.asked.along ? row.asked.along->in(unit_) : 0, 2, width);
    }
    if (!hasMagneticField(row.field)) {
      line += "  no field: " + pointClause(row.field, phrases_);
    } else {
      appendValues(line, columns_, row.field);
      if (row.field.electric == ElectricStatus::NoVoltage) {
        // No electric column: nothing to say in place of its values.
      } else if (row.field.electric != ElectricStatus::Ok) {
        line += "  no electric field: " + electricClause(row.field, phrases_);
      } else {
        appendValues(line, electricColumns_, row.field);
        // The corona is held where the electric field is.
        if (row.field.corona) {
          appendValues(line, coronaColumns_, row.field);
        }
      }
      appendStatistics(line, row.field.statistics);
    }
    line += '\n';
  }

  void writeText(std::string_view text) override { sink_(text); }

  void end(const Summary& summary) override { sink_(summary.text()); }

 private:
  // The shown values of one group of columns.
  static void appendValues(std::string& line, const std::vector<TableColumn>& columns, const PointField& field) {
    for (const TableColumn& column : columns) {
      appendFigure(line, shownValue(*column.quantity, field), column.quantity->decimals, column.width);
    }
  }

  // The statistics of each field that the point holds.
  void appendStatistics(std::string& line, const PointStatistics& statistics) const {
    for (const StatisticCell& cell : statistics_) {
      const StatisticColumn& column = cell.column;
      if (!(column.electric ? statistics.electric : statistics.magnetic)) {
        continue;
      }
      if (column.statistic == TimeStatistic::MaxTime) {
        const std::string text = statisticText(column, statistics, dates_, false);
        appendCell(line, text, text.size(), cell.width);
        continue;
      }
      const auto& slots = column.electric ? statistics.e : statistics.b;
      appendFigure(line, slots[column.slot], cell.decimals, cell.width);
    }
  }

  TextSink sink_;
  Unit unit_;
  ConductorPhrases phrases_;
  std::size_t coordinateWidth_;  // near lines in three dimensions, with room for "along (ft)"
  PointColumns points_;
  std::vector<TableColumn> columns_;          // the magnetic field's
  std::vector<TableColumn> electricColumns_;  // shown where the electric field is solved
  std::vector<TableColumn> coronaColumns_;    // with --corona, where the electric field is
  std::vector<StatisticCell> statistics_;
  bool dates_;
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
void appendQuantityCells(std::string& text, const PointField& f, bool electric, CsvDigits digits, bool space) {
  for (const QuantityRow& entry : pointQuantities()) {
    if (entry.electric != electric || !shownInRun(entry, space) || entry.corona) {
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

// Appends the cells of the corona's quantities, each with its comma: the
// values where the point holds them, empty cells where it has no electric
// field, NaN where it has no field at all.
void appendCoronaCells(std::string& text, const PointField& f, CsvDigits digits) {
  for (const QuantityRow& entry : pointQuantities()) {
    if (!entry.corona) {
      continue;
    }
    if (holds(entry, f)) {
      appendNumbers(text, {valueOf(entry, f)}, digits);
    } else {
      text += hasMagneticField(f) ? "," : "NaN,";
    }
  }
}

class CsvWriter : public RowWriter {
 public:
  CsvWriter(TextSink sink, Unit unit, CsvConductors conductors, PointColumns points, StatisticOutput statistics)
      : sink_(std::move(sink)),
        unit_(unit),
        conductors_(std::move(conductors)),
        points_(points),
        statistics_(std::move(statistics)) {}

  // The coordinates, the magnetic quantities, the conductor, the electric
  // quantities, with --corona the corona's, and the status; near lines in three dimensions, x, y, z (and
  // a plan profile's distance along it), the magnetic quantities, the
  // conductor and the status.
  void begin() override {
    const std::string unit = unitText(unit_);
    std::string header = "x_" + unit + ",y_" + unit + ",";
    if (points_.space) {
      header += "z_" + unit + ",";
    }
    if (points_.along) {
      header += "along_" + unit + ",";
    }
    for (const bool electric : {false, true}) {
      if (electric && points_.space && !points_.spaceElectric) {
        break;
      }
      for (const QuantityRow& entry : pointQuantities()) {
        if (entry.electric == electric && shownInRun(entry, points_.space) && !entry.corona) {
          header += std::string(entry.csvName) + ",";
        }
      }
      if (!electric) {
        header += "conductor,";
      }
    }
    for (const QuantityRow& entry : pointQuantities()) {
      if (entry.corona && points_.corona) {
        header += std::string(entry.csvName) + ",";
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
    if (points_.space) {
      appendNumbers(text, {row.asked.z ? row.asked.z->in(unit_) : 0}, digits);
    }
    if (points_.along) {
      appendNumbers(text, {row.asked.along ? row.asked.along->in(unit_) : 0}, digits);
    }
    appendQuantityCells(text, f, false, digits, points_.space);
    appendConductorCell(text, rowConductor(f));
    if (!points_.space || points_.spaceElectric) {
      appendQuantityCells(text, f, true, digits, points_.space);
    }
    if (points_.corona) {
      appendCoronaCells(text, f, digits);
    }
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
  PointColumns points_;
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
                                       bool electric, PointColumns points, const StatisticOutput& statistics) {
  return std::make_unique<TableWriter>(std::move(sink), unit, limitOn, std::move(phrases), electric, points,
                                       statistics);
}

std::unique_ptr<RowWriter> csvWriter(TextSink sink, Unit unit, CsvConductors conductors, PointColumns points,
                                     StatisticOutput statistics) {
  return std::make_unique<CsvWriter>(std::move(sink), unit, std::move(conductors), points, std::move(statistics));
}

}  // namespace quorvel::profile
