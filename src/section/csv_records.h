#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The records of a comma-separated text as spreadsheets export it: an
// optional UTF-8 byte-order mark, cells separated by commas, or by
// semicolons where the header row has more of them (as spreadsheets write
// a file whose numbers have decimal commas), LF or CRLF line ends, cells in double
// quotes (a quote within written twice; commas and line ends within kept),
// blanks around an unquoted cell dropped. A line whose first character
// other than a blank is '#' is a comment; a record whose cells are all
// blank is skipped.

namespace quorvel::section {

struct CsvRecord {
  int line = 0;  // the line the record starts on, from 1
  std::vector<std::string> cells;
};

struct CsvRecords {
  std::vector<CsvRecord> records;
  // The line of the first quoted cell left open at the end of the text.
  std::optional<int> unclosedQuoteLine;
  char separator = ',';  // ',' or ';', found from the header row
};

[[nodiscard]] CsvRecords csvRecords(std::string_view text);

}  // namespace quorvel::section
