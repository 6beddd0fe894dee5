/*
 * Turns a table of currents over time, read as CSV or handed in as arrays, into a LoadSeries, and
 * converts between time cells and hours since 1970. The header fixes the columns; each row then
 * appends one time to the hours and one value to each column, so these vectors stay equally long
 * and are matched by index. The weights come last, since how long a row holds depends on the row
 * after it. Wrong input throws SectionError, and the half-filled series is dropped with it.
 * timeText turns hours back into the text that readTime accepts, to the second.
 */
#include "section/load_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "section/csv_records.h"
#include "section/section_columns.h"
#include "section/section_file.h"
#include "values/escaped_text.h"
#include "values/number_text.h"

namespace quorvel::section {

namespace {

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
long long daysFromCivil(long long y, unsigned m, unsigned d) {
  // Years run from March here, so the leap day comes last and January and February belong to the
  // year before. 1970-01-01 gives y 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 * 146097 +
  // 135080 - 719468 is 0.
  y -= m <= 2 ? 1 : 0;
  // Division cuts toward zero, so a year below 0 is first lowered by 399: January of year 0 has y
  // -1, which gives era -1 and yoe 399 instead of a negative yoe.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // Five months from March on have 153 days, which gives the days before a month: April, one month
  // on, has (153 + 2) / 5 = 31.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

bool isLeap(long long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month indexes the table, so it must be 1 to 12; readDateTime tests that before it calls
// this.
unsigned daysIn(long long y, unsigned m) {
  static constexpr std::array<unsigned, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// Reads exactly `count` digits at `at`.
bool digits(std::string_view text, std::size_t& at, std::size_t count, int& value) {
  if (at + count > text.size()) {
    return false;
  }
  value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = text[at + i];
    if (c < '0' || c > '9') {
      return false;
    }
    value = value * 10 + (c - '0');
  }
  // The position moves only when the full count was read; after a failure it stands where it was,
  // though value may hold part of a number.
  at += count;
  return true;
}

// Steps over the character if it is next. A miss or the end of the text leaves the position alone,
// so a caller can try one character and then another.
bool take(std::string_view text, std::size_t& at, char c) {
  if (at < text.size() && text[at] == c) {
    ++at;
    return true;
  }
  return false;
}

// The offset from UTC at the end of a time: none, Z, +HH, +HH:MM, +HHMM.
bool readOffset(std::string_view text, std::size_t at, double& hours) {
  hours = 0;
  if (at == text.size() || (take(text, at, 'Z') && at == text.size())) {
    return at == text.size();
  }
  const char sign = text[at];
  if (sign != '+' && sign != '-') {
    return false;
  }
  ++at;
  int h = 0;
  int m = 0;
  if (!digits(text, at, 2, h)) {
    return false;
  }
  if (at < text.size()) {
    // The colon may be left out, so the result is not looked at: +05:30 and +0530 both give 5.5.
    // After +05: the digits are missing and the read fails.
    take(text, at, ':');
    if (!digits(text, at, 2, m) || at != text.size()) {
      return false;
    }
  }
  if (h > 23 || m > 59) {
    return false;
  }
  // The sign covers the minutes as well: -03:30 is -3.5, not -2.5.
  hours = (sign == '-' ? -1 : 1) * (h + m / 60.0);
  return true;
}

// YYYY-MM-DD[T ]HH:MM[:SS[.fraction]][offset] as hours since the epoch.
bool readDateTime(std::string_view text, double& hours) {
  std::size_t at = 0;
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  // The chain runs from left to right and each step moves the position for the next, so its order
  // is the format. Widths are fixed: 2026-1-31 is refused.
  if (!digits(text, at, 4, year) || !take(text, at, '-') || !digits(text, at, 2, month) || !take(text, at, '-') ||
      !digits(text, at, 2, day) || !(take(text, at, 'T') || take(text, at, ' ')) || !digits(text, at, 2, hour) ||
      !take(text, at, ':') || !digits(text, at, 2, minute)) {
    return false;
  }
  double fraction = 0;
  if (take(text, at, ':')) {
    if (!digits(text, at, 2, second)) {
      return false;
    }
    if (take(text, at, '.')) {
      const std::size_t start = at;
      double scale = 0.1;
      // Takes as many digits as there are, each worth a tenth of the one before: .25 adds 0.2 and
      // 0.05.
      while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        fraction += (text[at] - '0') * scale;
        scale /= 10;
        ++at;
      }
      if (at == start) {
        return false;
      }
    }
  }
  // The month is tested first because daysIn indexes its table by it. Hour 24 and second 60 are
  // refused.
  if (month < 1 || month > 12 || day < 1 || static_cast<unsigned>(day) > daysIn(year, static_cast<unsigned>(month)) ||
      hour > 23 || minute > 59 || second > 59) {
    return false;
  }
  double offset = 0;
  if (!readOffset(text, at, offset)) {
    return false;
  }
  const auto days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  // A local time ahead of UTC has a positive offset, so it is taken off: 1970-01-02T01:30+01:00 is
  // 24 + 1 + 0.5 - 1 = 24.5.
  hours = static_cast<double>(days) * 24 + hour + minute / 60.0 + (second + fraction) / 3600.0 - offset;
  return true;
}

// The whole cell must be the number. from_chars stops at the first character that does not fit, so
// 2026-01-31 14:00 is read as 2026 and then fails the test of ptr. It also accepts inf and nan,
// which isfinite refuses.
bool readNumber(std::string_view cell, double& value) {
  const char* end = cell.data() + cell.size();
  const auto [ptr, ec] = std::from_chars(cell.data(), end, value);
  return ec == std::errc() && ptr == end && std::isfinite(value);
}

// Does not return, so callers use a value straight after the test that refuses its absence.
[[noreturn]] void refuse(const std::string& file, int line, const std::string& what) {
  throw SectionError(file + ":" + std::to_string(line) + ": " + what);
}

std::string namesText(std::span<const std::string> sources) {
  std::string text;
  for (const std::string& name : sources) {
    text += (text.empty() ? "" : ", ") + quotedText(name);
  }
  return text.empty() ? "none" : text;
}

// The column a header's cell names: the source's own column first, then a
// name and a suffix of the table.
std::optional<LoadColumn> columnNamed(std::string_view cell, std::span<const std::string> sources) {
  // The empty suffix heads the table and fits every cell, so a match of the whole cell wins: with
  // sources A and A_kv, the cell A_kv is the current of A_kv, not the voltage of A.
  for (const LoadColumnRow& row : kLoadColumns) {
    if (cell.size() < row.suffix.size() || !cell.ends_with(row.suffix)) {
      continue;
    }
    const std::string_view name = cell.substr(0, cell.size() - row.suffix.size());
    if (std::find(sources.begin(), sources.end(), name) != sources.end()) {
      return LoadColumn{std::string(name), row.kind, {}};
    }
  }
  return std::nullopt;
}

std::vector<LoadColumn> readHeader(const CsvRecord& header, const std::string& file,
                                   std::span<const std::string> sources) {
  if (header.cells.empty() || header.cells.front() != "time") {
    refuse(file, header.line, "the first column must be time");
  }
  std::vector<LoadColumn> columns;
  std::vector<std::string> seen;
  // Columns keep the header's order without the time, so columns[i - 1] belongs to cell i; readRow
  // relies on this.
  for (std::size_t i = 1; i < header.cells.size(); ++i) {
    const std::string& cell = header.cells[i];
    std::optional<LoadColumn> column = columnNamed(cell, sources);
    if (!column) {
      refuse(file, header.line,
             "column " + quotedText(cell) + " names no circuit or conductor of the sources (there are " +
                 namesText(sources) + "; NAME_phase and NAME_kv give a current's angle and a voltage)");
    }
    // Whole cells are compared, so A and A_phase may stand side by side.
    if (std::find(seen.begin(), seen.end(), cell) != seen.end()) {
      refuse(file, header.line, "column " + quotedText(cell) + " is given twice");
    }
    seen.push_back(cell);
    columns.push_back(std::move(*column));
  }
  return columns;
}

// Each row holds until the next; the last as long as the one before it.
std::vector<double> stepWeights(const std::vector<double>& hours) {
  // A single row has no step to measure and keeps the weight 1. Hours 0, 1 and 3 give the weights
  // 1, 2 and 2.
  std::vector<double> weights(hours.size(), 1);
  // Written as i + 1 < size because size - 1 would wrap around for an empty list.
  for (std::size_t i = 0; i + 1 < hours.size(); ++i) {
    weights[i] = hours[i + 1] - hours[i];
  }
  if (hours.size() > 1) {
    weights.back() = weights[hours.size() - 2];
  }
  return weights;
}

// Appends one row to the series. The width counts the time cell, and the first row, having none
// before it to agree with, decides whether the file's times are dates.
void readRow(const CsvRecord& record, LoadSeries& series, std::size_t width) {
  const std::string& file = series.file;
  if (record.cells.size() != width) {
    refuse(file, record.line,
           std::to_string(record.cells.size()) + " cells, but the header names " + std::to_string(width));
  }
  double time = 0;
  bool dates = false;
  if (!readTime(record.cells.front(), time, dates)) {
    refuse(file, record.line,
           "time " + quotedText(record.cells.front()) +
               " is not a time: give a date and time as 2026-01-31 14:00 (ISO 8601) or hours as a number");
  }
  if (!series.hours.empty() && dates != series.dates) {
    refuse(file, record.line,
           "time " + quotedText(record.cells.front()) +
               (series.dates ? " is hours, but the file's first time is a date"
                             : " is a date, but the file's first time is hours"));
  }
  series.dates = dates;
  // Equal times are refused too, which keeps the step between two rows above 0.
  if (!series.hours.empty() && !(time > series.hours.back())) {
    refuse(file, record.line, "time " + quotedText(record.cells.front()) + " is not after the row before's");
  }
  series.hours.push_back(time);
  for (std::size_t i = 1; i < width; ++i) {
    double value = 0;
    LoadColumn& column = series.columns[i - 1];
    // An empty cell is not a number and is refused, so no column falls behind the hours.
    if (!readNumber(record.cells[i], value)) {
      // The kind is used as an index, so kLoadColumns must keep the order of LoadColumnKind.
      refuse(file, record.line,
             "column " + column.source + std::string(kLoadColumns[static_cast<std::size_t>(column.kind)].suffix) +
                 ": " + quotedText(record.cells[i]) + " is not a number");
    }
    if (column.kind == LoadColumnKind::Kv) {
      if (const std::optional<std::string> problem = voltageProblem(record.cells[i], value)) {
        refuse(file, record.line, "column " + column.source + "_kv: " + *problem);
      }
    }
    column.values.push_back(value);
  }
}

}  // namespace

// A plain number is tried first, so a bare 2026 is 2026 hours and not a year. When the result is
// false, hours may still hold the number a cell begins with and must not be used.
bool readTime(std::string_view cell, double& hours, bool& dates) {
  if (readNumber(cell, hours)) {
    dates = false;
    return true;
  }
  dates = readDateTime(cell, hours);
  return dates;
}

std::string timeText(double hours, bool dates) {
  if (!dates) {
    return shortest(hours);
  }
  // Rounded, not cut: minutes and seconds are rarely exact as fractions of an hour, and cutting
  // could show a second too few.
  const auto seconds = static_cast<long long>(std::llround(hours * 3600));
  long long days = seconds / 86400;
  long long rest = seconds % 86400;
  // The remainder takes the sign of the seconds. -0.5 hours is -1800 s, day 0 with rest -1800,
  // which becomes day -1 with rest 84600: 1969-12-31T23:30:00Z.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  // The civil date of a day count, the inverse of daysFromCivil.
  const long long z = days + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // The leap days are taken out before dividing by 365, so a leap year's last day stays in its
  // year. For 1970-01-01, doe 135080 gives (135080 - 92 + 3 - 0) / 365 = 369.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  // mp counts months from March, so 10 and 11 are January and February; they fall in the next
  // calendar year, hence the 1 added to y.
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  const long long y = static_cast<long long>(yoe) + era * 400 + (m <= 2 ? 1 : 0);
  std::array<char, 40> text{};
  std::snprintf(text.data(), text.size(), "%04lld-%02u-%02uT%02lld:%02lld:%02lldZ", y, m, d, rest / 3600,
                rest / 60 % 60, rest % 60);
  return text.data();
}

// Applies the column naming of a file, but messages name an array and index because there are no
// lines. dates stays false, so timeText shows these hours as plain numbers.
LoadSeries loadSeriesOf(std::string name, std::vector<double> hours,
                        const std::vector<std::pair<std::string, std::vector<double>>>& columns,
                        std::span<const std::string> sources) {
  LoadSeries series;
  series.file = std::move(name);
  if (hours.empty()) {
    throw SectionError("times: no time given");
  }
  for (std::size_t i = 0; i < hours.size(); ++i) {
    if (!std::isfinite(hours[i]) || (i > 0 && !(hours[i] > hours[i - 1]))) {
      throw SectionError("times[" + std::to_string(i) + "]: " + shortest(hours[i]) +
                         " is not a finite time after the one before");
    }
  }
  for (const auto& [header, values] : columns) {
    std::optional<LoadColumn> column = columnNamed(header, sources);
    if (!column) {
      throw SectionError("currents: " + quotedText(header) +
                         " names no circuit or conductor of the section (there are " + namesText(sources) + ")");
    }
    if (values.size() != hours.size()) {
      throw SectionError("currents: " + quotedText(header) + " has " + std::to_string(values.size()) + " values for " +
                         std::to_string(hours.size()) + " times");
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
      // Tested before voltageProblem, whose comparisons would let a nan pass. Negative voltages
      // stop here too, which leaves voltageProblem those that are too high.
      if (!std::isfinite(values[i]) || (column->kind == LoadColumnKind::Kv && values[i] < 0)) {
        throw SectionError("currents: " + quotedText(header) + "[" + std::to_string(i) + "]: " + shortest(values[i]) +
                           " is not a finite value" + (column->kind == LoadColumnKind::Kv ? " not below 0" : ""));
      }
      if (column->kind == LoadColumnKind::Kv) {
        if (const std::optional<std::string> problem = voltageProblem(shortest(values[i]), values[i])) {
          throw SectionError("currents: " + quotedText(header) + "[" + std::to_string(i) + "]: " + *problem);
        }
      }
    }
    column->values = values;
    series.columns.push_back(std::move(*column));
  }
  // Moved only now, because the length checks above still need the size of hours.
  series.hours = std::move(hours);
  series.weights = stepWeights(series.hours);
  return series;
}

LoadSeries readLoadFile(std::istream& in, const std::string& fileName, std::span<const std::string> sources) {
  LoadSeries series;
  series.file = fileName;
  CsvRecordReader reader(in);
  std::optional<CsvRecord> header = reader.next();
  if (!header) {
    refuse(fileName, 1,
           "the file is empty: a load file has a header row (time, then a column per source), then a row per time");
  }
  series.columns = readHeader(*header, fileName, sources);
  series.headerLine = header->line;
  // Starts at the header, so a file with a header and no row is refused at the header's line.
  int lastLine = header->line;
  while (std::optional<CsvRecord> record = reader.next()) {
    readRow(*record, series, series.columns.size() + 1);
    lastLine = record->line;
  }
  // Asked before the test for no row, so that a file in which no row could be read is refused for
  // its open quote or overlong line when it has one.
  if (const std::optional<int> line = reader.unclosedQuoteLine()) {
    refuse(fileName, *line, "a quoted cell is not closed");
  }
  if (const std::optional<int> line = reader.overlongLine()) {
    refuse(fileName, *line, "a row longer than " + std::to_string(kMostRecordBytes) + " bytes");
  }
  if (series.hours.empty()) {
    refuse(fileName, lastLine, "no time: the file has no row");
  }
  series.weights = stepWeights(series.hours);
  return series;
}

}  // namespace quorvel::section
