#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "model/precision.h"
#include "profile/figures.h"
#include "profile/output.h"
#include "values/report_values.h"
#include "values/shortest_number.h"

namespace quorvel::profile {

namespace {

std::string unitText(Unit unit) { return unit == Unit::Feet ? "ft" : "m"; }

// A column of the table: its heading and the figure of a row with a field.
struct TableColumn {
  // Also sets the width of the column, so write() passes it to cell() with each figure.
  std::string heading;
  // Called only when the row has the field in question; otherwise write() puts a clause in place
  // of the figures.
  std::string (*figure)(const PointRow& row);
};

std::string resultantMg(const PointRow& r) {
  return fixedOrExponent(hundredths(static_cast<Extended>(r.field.resultantMg)), 2);
}
std::string resultantUt(const PointRow& r) {
  return fixedOrExponent(microtesla(static_cast<float>(r.field.resultantMg)), 3);
}
std::string maxMg(const PointRow& r) { return fixedOrExponent(r.field.maxMg, 2); }
std::string minMg(const PointRow& r) { return fixedOrExponent(r.field.minMg, 2); }
std::string ratio(const PointRow& r) { return fixedOrExponent(r.field.limitRatio, 6); }

// The electric field's columns, to the volt per meter.
std::string eResultant(const PointRow& r) { return fixedOrExponent(r.field.eResultantKvM, 3); }
std::string eMax(const PointRow& r) { return fixedOrExponent(r.field.eMaxKvM, 3); }
std::string eMin(const PointRow& r) { return fixedOrExponent(r.field.eMinKvM, 3); }
std::string eRatio(const PointRow& r) { return fixedOrExponent(r.field.eLimitRatio, 6); }

class TableWriter : public RowWriter {
 public:
  TableWriter(TextSink sink, Unit unit, LimitOn limitOn, ConductorPhrases phrases)
      : sink_(std::move(sink)),
        unit_(unit),
        phrases_(std::move(phrases)),
        columns_{{{"resultant (mG)", resultantMg},
                  {"resultant (µT)", resultantUt},
                  {"max (mG)", maxMg},
                  {"min (mG)", minMg},
                  {limitOn == LimitOn::Max ? "max/limit" : "resultant/limit", ratio}}},
        electricColumns_{{{"E (kV/m)", eResultant},
                          {"E max (kV/m)", eMax},
                          {"E min (kV/m)", eMin},
                          {limitOn == LimitOn::Max ? "E max/limit" : "E/limit", eRatio}}} {}

  void begin() override {
    const std::string unit = " (" + unitText(unit_) + ")";
    std::string line = cell("x" + unit, "x" + unit) + cell("y" + unit, "y" + unit);
    for (const TableColumn& column : columns_) {
      line += cell(column.heading, column.heading);
    }
    for (const TableColumn& column : electricColumns_) {
      line += cell(column.heading, column.heading);
    }
    sink_(line + "\n");
  }

  void write(const PointRow& row) override {
    const std::string unit = "x (" + unitText(unit_) + ")";
    std::string line =
        cell(fixedOrExponent(row.asked.x.in(unit_), 2), unit) + cell(fixedOrExponent(row.asked.y.in(unit_), 2), unit);
    if (!hasMagneticField(row.field)) {
      line += "  no field: " + pointClause(row.field, phrases_);
    } else {
      for (const TableColumn& column : columns_) {
        line += cell(column.figure(row), column.heading);
      }
      if (row.field.electric != ElectricStatus::Ok) {
        line += "  no electric field: " + electricClause(row.field, phrases_);
      } else {
        for (const TableColumn& column : electricColumns_) {
          line += cell(column.figure(row), column.heading);
        }
      }
    }
    sink_(line + "\n");
  }

  void end(const Summary& summary) override { sink_(summary.text()); }

 private:
  // A column is two blanks and room for its heading or the widest figure,
  // whichever is wider, with the text right-aligned in it.
  static std::string cell(const std::string& text, const std::string& heading) {
    // With a heading of 14 characters, if kFigureWidth is no larger, the width is 16 and the text
    // 12.34 gets 11 blanks.
    const std::size_t width = 2 + std::max<std::size_t>(kFigureWidth, visibleLength(heading));
    const std::size_t length = visibleLength(text);
    // A text as long as the width or longer pushes the line out but keeps two blanks before it;
    // the test also stops the unsigned subtraction from wrapping.
    return std::string(width > length ? width - length : 2, ' ') + text;
  }

  // The characters of a UTF-8 text.
  static std::size_t visibleLength(const std::string& text) {
    // Continuation bytes have the top bits 10 and are skipped, so µ, two bytes long, counts as one
    // character.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
  }

  TextSink sink_;
  Unit unit_;
  ConductorPhrases phrases_;
  std::array<TableColumn, 5> columns_;
  std::array<TableColumn, 4> electricColumns_;
};

// The electric field's columns of the CSV, each with its comma.
constexpr std::string_view kElectricHeader = "e_resultant_kV_m,e_max_kV_m,e_min_kV_m,e_limit_ratio,";

// The text of a number: for the pole's singles and the electric field
// beside them, 9 significant digits, as they have always been written; for
// a section, the fewest digits that read back to the same double.
std::string numberText(double value, CsvDigits digits) {
  if (digits == CsvDigits::RoundTrip) {
    return std::isnan(value) ? "NaN" : shortest(value);
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

// The electric cells of a row: its values, NaN where the point has no
// field at all, nothing between the commas below the ground.
std::string electricCells(const PointField& f, CsvDigits digits) {
  switch (f.electric) {
    case ElectricStatus::Ok:
      return numberText(f.eResultantKvM, digits) + "," + numberText(f.eMaxKvM, digits) + "," +
             numberText(f.eMinKvM, digits) + "," + numberText(f.eLimitRatio, digits) + ",";
    case ElectricStatus::BelowGround:
      return ",,,,";
    case ElectricStatus::NotSolved:
    case ElectricStatus::InsideConductor:
      break;
  }
  return "NaN,NaN,NaN,NaN,";
}

// A text cell, quoted when it must be.
std::string textCell(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) {
    return text;
  }
  std::string quoted = "\"";
  for (const char c : text) {
    quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  }
  return quoted + "\"";
}

class CsvWriter : public RowWriter {
 public:
  CsvWriter(TextSink sink, Unit unit, CsvConductors conductors)
      : sink_(std::move(sink)), unit_(unit), conductors_(std::move(conductors)) {}

  void begin() override {
    const std::string unit = unitText(unit_);
    sink_("x_" + unit + ",y_" + unit + ",resultant_mG,resultant_uT,max_mG,min_mG,limit_ratio,conductor," +
          std::string(kElectricHeader) + "status\n");
  }

  void write(const PointRow& row) override {
    const CsvDigits digits = conductors_.digits;
    const PointField& f = row.field;
    std::string text =
        numberText(row.asked.x.in(unit_), digits) + "," + numberText(row.asked.y.in(unit_), digits) + ",";
    if (hasMagneticField(f)) {
      text += numberText(f.resultantMg, digits) + "," + numberText(f.resultantUt, digits) + "," +
              numberText(f.maxMg, digits) + "," + numberText(f.minMg, digits) + "," + numberText(f.limitRatio, digits);
    } else {
      text += "NaN,NaN,NaN,NaN,NaN";
    }
    text += "," + conductorCell(rowConductor(f)) + ",";
    text += electricCells(f, digits);
    text += rowStatusWord(f);
    text += "\n";
    sink_(text);
  }

  void end(const Summary&) override {}

 private:
  // The conductor's name, or its number when the run names none; 0 for
  // none.
  [[nodiscard]] std::string conductorCell(int conductor) const {
    const auto index = static_cast<std::size_t>(conductor - 1);
    if (conductor >= 1 && index < conductors_.names.size()) {
      return textCell(conductors_.names[index]);
    }
    return std::to_string(conductor);
  }

  TextSink sink_;
  Unit unit_;
  CsvConductors conductors_;
};

}  // namespace

std::unique_ptr<RowWriter> tableWriter(TextSink sink, Unit unit, LimitOn limitOn, ConductorPhrases phrases) {
  return std::make_unique<TableWriter>(std::move(sink), unit, limitOn, std::move(phrases));
}

std::unique_ptr<RowWriter> csvWriter(TextSink sink, Unit unit, CsvConductors conductors) {
  return std::make_unique<CsvWriter>(std::move(sink), unit, std::move(conductors));
}

}  // namespace quorvel::profile
