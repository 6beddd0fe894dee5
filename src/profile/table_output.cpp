/*
 * Formats the rows of a run in two forms: an aligned table for reading and comma-separated values
 * for other programs. Both writers build a whole line and hand it to their sink in one call, with
 * begin() for the heading, write() for each row and end() at the close. The table takes its
 * figures through function pointers held beside the headings, while the CSV fills one character
 * buffer piece by piece. Only the table prints the summary.
 */
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "model/precision.h"
#include "profile/figures.h"
#include "profile/output.h"
#include "values/report_values.h"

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

std::string resultantMg(const PointRow& r) { return fixedOrExponent(hundredths(ext(r.field.resultantMg)), 2); }
// Computed from the mG value, whereas the CSV prints the stored resultantUt.
std::string resultantUt(const PointRow& r) { return fixedOrExponent(microtesla(r.field.resultantMg), 3); }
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
  // limitOn changes only the headings of the ratio columns; the figures come from limitRatio and
  // eLimitRatio either way.
  TableWriter(TextSink sink, Unit unit, LimitOn limitOn)
      : sink_(std::move(sink)),
        unit_(unit),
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
    // The x heading gives the width for y too, as the two are equally long.
    const std::string unit = "x (" + unitText(unit_) + ")";
    std::string line =
        cell(fixedOrExponent(row.asked.x.in(unit_), 2), unit) + cell(fixedOrExponent(row.asked.y.in(unit_), 2), unit);
    // Without a magnetic field the line ends in the reason, and the electric columns are left out
    // as well.
    if (!hasMagneticField(row.field)) {
      line += "  no field: " + pointClause(row.field);
    } else {
      for (const TableColumn& column : columns_) {
        line += cell(column.figure(row), column.heading);
      }
      if (row.field.electric != ElectricStatus::Ok) {
        line += "  no electric field: " + electricClause(row.field);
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
  std::array<TableColumn, 5> columns_;
  std::array<TableColumn, 4> electricColumns_;
};

// The electric field's columns of the CSV, each with its comma.
constexpr std::string_view kElectricHeader = "e_resultant_kV_m,e_max_kV_m,e_min_kV_m,e_limit_ratio,";

// Writes the electric cells of a row: its values (double precision, 9
// significant digits), NaN where the point has no field at all, nothing
// between the commas below the ground. Returns the characters written.
int electricCells(const PointField& f, char* text, std::size_t size) {
  // Every case yields four cells and four commas, which keeps the status column in place.
  switch (f.electric) {
    case ElectricStatus::Ok:
      return std::snprintf(text, size, "%.9g,%.9g,%.9g,%.9g,", f.eResultantKvM, f.eMaxKvM, f.eMinKvM, f.eLimitRatio);
    case ElectricStatus::BelowGround:
      return std::snprintf(text, size, ",,,,");
    case ElectricStatus::NotSolved:
    case ElectricStatus::InsideConductor:
      break;
  }
  return std::snprintf(text, size, "NaN,NaN,NaN,NaN,");
}

class CsvWriter : public RowWriter {
 public:
  CsvWriter(TextSink sink, Unit unit) : sink_(std::move(sink)), unit_(unit) {}

  void begin() override {
    const std::string unit = unitText(unit_);
    sink_("x_" + unit + ",y_" + unit + ",resultant_mG,resultant_uT,max_mG,min_mG,limit_ratio,conductor," +
          std::string(kElectricHeader) + "status\n");
  }

  void write(const PointRow& row) override {
    // snprintf returns the length it wanted, so a line longer than the buffer would make the later
    // size subtraction wrap. Eleven numbers of at most 16 characters, 12 commas and an int of at
    // most 11 come to 199, which leaves 57 for the status word, the newline and the terminator.
    char text[256];
    const PointField& f = row.field;
    // Nine significant digits are enough to read a float back exactly.
    int length = std::snprintf(text, sizeof text, "%.9g,%.9g,", row.asked.x.in(unit_), row.asked.y.in(unit_));
    if (hasMagneticField(f)) {
      length +=
          std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), "%.9g,%.9g,%.9g,%.9g,%.9g",
                        static_cast<double>(f.resultantMg), static_cast<double>(f.resultantUt),
                        static_cast<double>(f.maxMg), static_cast<double>(f.minMg), static_cast<double>(f.limitRatio));
    } else {
      length += std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), "NaN,NaN,NaN,NaN,NaN");
    }
    length += std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), ",%d,", rowSlot(f));
    length += electricCells(f, text + length, sizeof text - static_cast<std::size_t>(length));
    // The std::string gives %s a terminated text and lives until the call is done.
    std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length), "%s\n",
                  std::string(rowStatusWord(f)).c_str());
    sink_(text);
  }

  void end(const Summary&) override {}

 private:
  TextSink sink_;
  Unit unit_;
};

}  // namespace

std::unique_ptr<RowWriter> tableWriter(TextSink sink, Unit unit, LimitOn limitOn) {
  return std::make_unique<TableWriter>(std::move(sink), unit, limitOn);
}

std::unique_ptr<RowWriter> csvWriter(TextSink sink, Unit unit) {
  return std::make_unique<CsvWriter>(std::move(sink), unit);
}

}  // namespace quorvel::profile
