#include "section/csv_records.h"

#include <algorithm>

#include "values/plain_value.h"

namespace quorvel::section {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isBlank(const std::string& cell) { return cell.find_first_not_of(" \t") == std::string::npos; }

// Reads one record starting at `at`, leaving `at` after its line end.
class RecordReader {
 public:
  RecordReader(std::string_view text, char separator) : text_(text), separator_(separator) {}

  [[nodiscard]] bool done() const { return at_ >= text_.size(); }
  [[nodiscard]] int line() const { return line_; }

  // Whether the line starting here is a comment; if so, skips it.
  bool skipComment() {
    std::size_t i = at_;
    while (i < text_.size() && (text_[i] == ' ' || text_[i] == '\t')) {
      ++i;
    }
    if (i >= text_.size() || text_[i] != '#') {
      return false;
    }
    while (at_ < text_.size() && text_[at_] != '\n') {
      ++at_;
    }
    endLine();
    return true;
  }

  // The cells of the record; `unclosed` is set when a quote is left open.
  std::vector<std::string> record(bool& unclosed) {
    std::vector<std::string> cells;
    std::string cell;
    bool quoted = false;   // the cell has a quoted part
    bool inQuote = false;  // within it now
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (inQuote) {
        if (c == '"') {
          if (at_ + 1 < text_.size() && text_[at_ + 1] == '"') {
            cell += '"';
            ++at_;
          } else {
            inQuote = false;
          }
        } else {
          if (c == '\n') {
            ++line_;
          }
          cell += c;
        }
        ++at_;
        continue;
      }
      if (c == '"' && (isBlank(cell) || quoted)) {
        if (!quoted) {
          cell.clear();
        }
        quoted = true;
        inQuote = true;
        ++at_;
        continue;
      }
      if (c == separator_) {
        cells.push_back(finished(cell, quoted));
        cell.clear();
        quoted = false;
        ++at_;
        continue;
      }
      if (c == '\n' || (c == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n')) {
        break;
      }
      cell += c;
      ++at_;
    }
    unclosed = inQuote;
    cells.push_back(finished(cell, quoted));
    if (at_ < text_.size() && text_[at_] == '\r') {
      ++at_;
    }
    endLine();
    return cells;
  }

 private:
  // An unquoted cell loses its blanks; text after a closing quote is kept.
  static std::string finished(const std::string& cell, bool quoted) {
    return quoted ? cell : std::string(trimmed(cell));
  }

  void endLine() {
    if (at_ < text_.size() && text_[at_] == '\n') {
      ++at_;
    }
    ++line_;
  }

  std::string_view text_;
  char separator_;
  std::size_t at_ = 0;
  int line_ = 1;
};

CsvRecords recordsSeparatedBy(std::string_view text, char separator) {
  CsvRecords result;
  result.separator = separator;
  RecordReader reader(text, separator);
  while (!reader.done()) {
    if (reader.skipComment()) {
      continue;
    }
    const int line = reader.line();
    bool unclosed = false;
    std::vector<std::string> cells = reader.record(unclosed);
    if (unclosed) {
      result.unclosedQuoteLine = line;
      break;
    }
    if (std::all_of(cells.begin(), cells.end(), isBlank)) {
      continue;
    }
    result.records.push_back({line, std::move(cells)});
  }
  return result;
}

bool holdsSemicolon(const std::string& cell) { return cell.find(';') != std::string::npos; }

}  // namespace

CsvRecords csvRecords(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) {
    text.remove_prefix(kByteOrderMark.size());
  }
  CsvRecords commas = recordsSeparatedBy(text, ',');
  if (commas.records.empty() ||
      std::none_of(commas.records.front().cells.begin(), commas.records.front().cells.end(), holdsSemicolon)) {
    return commas;
  }
  CsvRecords semicolons = recordsSeparatedBy(text, ';');
  const bool moreSemicolons =
      !semicolons.records.empty() && semicolons.records.front().cells.size() > commas.records.front().cells.size();
  return moreSemicolons ? semicolons : commas;
}

}  // namespace quorvel::section
