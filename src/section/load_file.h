#pragma once

#include <array>
#include <istream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A load file: the currents of a run's circuits and conductors over time,
// one row per time, as a spreadsheet keeps metered loads:
//
//   time         the row's time: an ISO 8601 date and time (2026-01-31
//                14:00, 2026-01-31T14:00:00Z, 2026-01-31T14:00+01:00; a 'T'
//                or a blank between, seconds optional, Z or an offset
//                optional, none being UTC), or hours as a plain number;
//                one form in a file, strictly increasing
//   NAME         the RMS current at that time, A, of the circuit or the
//                conductor NAME (each conductor of a circuit takes it,
//                keeping its own phase angle)
//   NAME_phase   the current's angle, degrees: a conductor's own angle, or
//                the turn of every angle of a circuit from its section's
//   NAME_kv      the line-to-line voltage, kV
//
// Each row holds until the next row's time; the last holds as long as the
// step before it. The columns are the table below; the file is read
// through csv_records, as a section file is.

namespace quorvel::section {

enum class LoadColumnKind { Amps, Phase, Kv };

struct LoadColumnRow {
  std::string_view suffix;  // after the source's name in the header
  LoadColumnKind kind;
  std::string_view meaning;  // a line of help
};

// The columns of a source in a load file, in the order a header may give
// them.
inline constexpr std::array<LoadColumnRow, 3> kLoadColumns{{
    {"", LoadColumnKind::Amps, "the RMS current, A"},
    {"_phase", LoadColumnKind::Phase, "the current's angle, degrees"},
    {"_kv", LoadColumnKind::Kv, "the line-to-line voltage, kV"},
}};

struct LoadColumn {
  std::string source;  // the circuit or the conductor
  LoadColumnKind kind = LoadColumnKind::Amps;
  std::vector<double> values;  // one per row
};

struct LoadSeries {
  std::string file;  // as messages name it
  int headerLine = 1;
  bool dates = false;           // the times were dates and times, not hours
  std::vector<double> hours;    // each row's time: hours since 1970-01-01 00:00 UTC, or as given
  std::vector<double> weights;  // each row's length of time, hours
  std::vector<LoadColumn> columns;
};

// Reads a load file whose columns name the `sources` (the circuits and the
// conductors of the run). Throws SectionError "FILE:LINE: ..." for a
// column naming no source, a time not after the one before, a cell that is
// not a number or a time, a row of the wrong length, no row.
[[nodiscard]] LoadSeries readLoadFile(std::istream& in, const std::string& fileName,
                                      std::span<const std::string> sources);

// A series given as arrays (Python's): `hours` strictly increasing and
// finite, each column named as a file's header names it, with a value per
// time. Throws SectionError "NAME: ..." naming the array at fault.
[[nodiscard]] LoadSeries loadSeriesOf(std::string name, std::vector<double> hours,
                                      const std::vector<std::pair<std::string, std::vector<double>>>& columns,
                                      std::span<const std::string> sources);

// The time of a cell: hours since 1970-01-01 00:00 UTC for a date and time,
// with `dates` set; the number for a plain number. False for neither.
[[nodiscard]] bool readTime(std::string_view cell, double& hours, bool& dates);

// A time as the outputs give it: ISO 8601 in UTC to the second
// (2026-01-31T13:00:00Z) for dates, else the hours' shortest digits.
[[nodiscard]] std::string timeText(double hours, bool dates);

}  // namespace quorvel::section
