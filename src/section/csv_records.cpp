#include "section/csv_records.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "values/plain_value.h"

namespace quorvel::section {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr int kEnd = std::char_traits<char>::eof();

bool isBlank(const std::string& cell) { return cell.find_first_not_of(" \t") == std::string::npos; }

bool holdsSemicolon(const std::string& cell) { return cell.find(';') != std::string::npos; }

}  // namespace

// The characters of the stream by position. While the separator is being
// found, the characters read are kept so that the text can be read again
// from its start; after that, those kept are read once more and the rest
// straight from the stream.
class CsvRecordReader::Tape {
 public:
  explicit Tape(std::istream& in) : in_(in) {}

  int at(std::size_t pos) {
    while (keeping_ && pos >= kept_.size()) {
      const int c = fromStream();
      if (c == kEnd) {
        return kEnd;
      }
      kept_.push_back(static_cast<char>(c));
    }
    if (pos < kept_.size()) {
      return static_cast<unsigned char>(kept_[pos]);
    }
    if (!kept_.empty()) {
      std::string().swap(kept_);  // read past what was kept: no longer needed
      keptEnd_ = pos;
    }
    return pos >= keptEnd_ ? fromStream() : kEnd;
  }

  void stopKeeping() {
    keeping_ = false;
    keptEnd_ = kept_.size();
  }

 private:
  // Read through the stream in blocks, so that a read error leaves it bad.
  int fromStream() {
    if (blockAt_ == blockEnd_) {
      in_.read(block_.data(), static_cast<std::streamsize>(block_.size()));
      blockAt_ = 0;
      blockEnd_ = static_cast<std::size_t>(in_.gcount());
      if (blockEnd_ == 0) {
        return kEnd;
      }
    }
    return static_cast<unsigned char>(block_[blockAt_++]);
  }

  std::istream& in_;
  std::array<char, 65536> block_{};
  std::size_t blockAt_ = 0;
  std::size_t blockEnd_ = 0;
  std::string kept_;
  std::size_t keptEnd_ = 0;
  bool keeping_ = true;
};

// Reads the records of a tape from a position, with a given separator.
class CsvRecordReader::Cursor {
 public:
  Cursor(Tape& tape, std::size_t from, char separator) : tape_(tape), pos_(from), separator_(separator) {
    c0_ = pull();
    c1_ = pull();
  }

  std::optional<CsvRecord> next() {
    while (c0_ != kEnd && !stopped()) {
      std::string blanks;
      start_ = bytes_;
      while (c0_ == ' ' || c0_ == '\t') {
        blanks += static_cast<char>(c0_);
        advance();
        if (tooLong()) {
          return std::nullopt;
        }
      }
      if (c0_ == '#') {
        skipComment();
        continue;
      }
      const int line = line_;
      bool unclosed = false;
      std::vector<std::string> cells = record(std::move(blanks), unclosed);
      if (overlong_) {
        return std::nullopt;
      }
      if (unclosed) {
        unclosedQuoteLine_ = line;
        return std::nullopt;
      }
      if (std::all_of(cells.begin(), cells.end(), isBlank)) {
        continue;
      }
      return CsvRecord{line, std::move(cells)};
    }
    return std::nullopt;
  }

  [[nodiscard]] std::optional<int> unclosedQuoteLine() const { return unclosedQuoteLine_; }
  [[nodiscard]] std::optional<int> overlongLine() const { return overlong_; }

 private:
  [[nodiscard]] bool stopped() const { return unclosedQuoteLine_ || overlong_; }

  int pull() { return tape_.at(pos_++); }

  void advance() {
    c0_ = c1_;
    c1_ = c0_ == kEnd ? kEnd : pull();
    ++bytes_;
  }

  // Whether the record or line being read has grown past the bound; if so,
  // it is refused at the line it started on.
  bool tooLong() {
    if (bytes_ - start_ > kMostRecordBytes && !overlong_) {
      overlong_ = line_;
    }
    return overlong_.has_value();
  }

  void skipComment() {
    while (c0_ != kEnd && c0_ != '\n') {
      advance();
      if (tooLong()) {
        return;
      }
    }
    endLine();
  }

  // The cells of the record; `unclosed` is set when a quote is left open.
  // `cell` holds the blanks read before it.
  std::vector<std::string> record(std::string cell, bool& unclosed) {
    std::vector<std::string> cells;
    const int line = line_;
    bool quoted = false;   // the cell has a quoted part
    bool inQuote = false;  // within it now
    while (c0_ != kEnd) {
      if (bytes_ - start_ > kMostRecordBytes) {
        overlong_ = line;
        return cells;
      }
      const char c = static_cast<char>(c0_);
      if (inQuote) {
        if (c == '"') {
          if (c1_ == '"') {
            cell += '"';
            advance();
          } else {
            inQuote = false;
          }
        } else {
          if (c == '\n') {
            ++line_;
          }
          cell += c;
        }
        advance();
        continue;
      }
      if (c == '"' && (isBlank(cell) || quoted)) {
        if (!quoted) {
          cell.clear();
        }
        quoted = true;
        inQuote = true;
        advance();
        continue;
      }
      if (c == separator_) {
        cells.push_back(finished(cell, quoted));
        cell.clear();
        quoted = false;
        advance();
        continue;
      }
      if (c == '\n' || (c == '\r' && c1_ == '\n')) {
        break;
      }
      cell += c;
      advance();
    }
    unclosed = inQuote;
    cells.push_back(finished(cell, quoted));
    if (c0_ == '\r') {
      advance();
    }
    endLine();
    return cells;
  }

  // An unquoted cell loses its blanks; text after a closing quote is kept.
  static std::string finished(const std::string& cell, bool quoted) {
    return quoted ? cell : std::string(trimmed(cell));
  }

  void endLine() {
    if (c0_ == '\n') {
      advance();
    }
    ++line_;
  }

  Tape& tape_;
  std::size_t pos_;
  char separator_;
  int c0_ = kEnd;  // the character at hand
  int c1_ = kEnd;  // the one after it
  std::size_t bytes_ = 0;
  std::size_t start_ = 0;  // bytes_ where the record or line at hand started
  int line_ = 1;
  std::optional<int> unclosedQuoteLine_;
  std::optional<int> overlong_;
};

// The header row is read split on commas and, if its cells hold a ';', on
// semicolons too; the text is then read from its start with the separator
// that splits the header into more cells.
CsvRecordReader::CsvRecordReader(std::istream& in) : tape_(std::make_unique<Tape>(in)) {
  std::size_t from = 0;
  while (from < kByteOrderMark.size() && tape_->at(from) == static_cast<unsigned char>(kByteOrderMark[from])) {
    ++from;
  }
  if (from < kByteOrderMark.size()) {
    from = 0;
  }
  const std::optional<CsvRecord> commas = Cursor(*tape_, from, ',').next();
  if (commas && std::any_of(commas->cells.begin(), commas->cells.end(), holdsSemicolon)) {
    const std::optional<CsvRecord> semicolons = Cursor(*tape_, from, ';').next();
    if (semicolons && semicolons->cells.size() > commas->cells.size()) {
      separator_ = ';';
    }
  }
  tape_->stopKeeping();
  cursor_ = std::make_unique<Cursor>(*tape_, from, separator_);
}

CsvRecordReader::~CsvRecordReader() = default;

std::optional<CsvRecord> CsvRecordReader::next() { return cursor_->next(); }

std::optional<int> CsvRecordReader::unclosedQuoteLine() const { return cursor_->unclosedQuoteLine(); }

std::optional<int> CsvRecordReader::overlongLine() const { return cursor_->overlongLine(); }

}  // namespace quorvel::section
