#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The records of a comma-separated text as spreadsheets export it, read one
// at a time: an optional UTF-8 byte-order mark, cells separated by commas,
// or by semicolons where the header row has more of them (as spreadsheets
// write a file whose numbers have decimal commas), LF or CRLF line ends,
// cells in double quotes (a quote within written twice; commas and line
// ends within kept), blanks around an unquoted cell dropped. A line whose
// first character other than a blank is '#' is a comment; a record whose
// cells are all blank is skipped. Only the record being read is held, so a
// file of any length takes the memory of one record.

namespace quorvel::section {

// A record (or comment line) longer than this is refused, so that a text
// with no line end cannot take memory without bound.
inline constexpr std::size_t kMostRecordBytes = std::size_t{1} << 20;

struct CsvRecord {
  int line = 0;  // the line the record starts on, from 1
  std::vector<std::string> cells;
};

class CsvRecordReader {
 public:
  // Reads `in` until its end; `in` must outlive the reader.
  explicit CsvRecordReader(std::istream& in);
  ~CsvRecordReader();
  CsvRecordReader(const CsvRecordReader&) = delete;
  CsvRecordReader& operator=(const CsvRecordReader&) = delete;

  // The next record not blank; none at the end of the text, or where a
  // quoted cell is left open or a record is too long (then said below).
  [[nodiscard]] std::optional<CsvRecord> next();
  // The line of the first quoted cell left open at the end of the text.
  [[nodiscard]] std::optional<int> unclosedQuoteLine() const;
  // The line of a record longer than kMostRecordBytes.
  [[nodiscard]] std::optional<int> overlongLine() const;
  [[nodiscard]] char separator() const { return separator_; }

  class Tape;
  class Cursor;

 private:
  std::unique_ptr<Tape> tape_;
  std::unique_ptr<Cursor> cursor_;
  char separator_ = ',';
};

}  // namespace quorvel::section
