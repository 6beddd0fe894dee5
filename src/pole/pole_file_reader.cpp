// Reading a pole file: one conductor per line, "SLOT PHASE AMPS ARM HEIGHT"
// and optionally, after HEIGHT, "KV DIAMETER BUNDLE BUNDLE-DIAMETER" (any
// leading part of them), each value as the dialogue or --set for that field
// stores it, "-" to keep it.

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "pole/electric_fields.h"
#include "pole/pole.h"
#include "pole/pole_error.h"
#include "values/escaped_text.h"

namespace quorvel {

namespace {

// The columns after the slot number, in their order on a line.
constexpr std::array<SlotField, 4> kValueColumns{SlotField::Phase, SlotField::Amps, SlotField::Arm, SlotField::Height};
constexpr std::string_view kColumnNames = "slot phase amps arm height";
// The electric columns that may follow HEIGHT, in their order.
constexpr std::array<ElectricSlotField, 4> kElectricColumns{
    ElectricSlotField::Kv, ElectricSlotField::Diameter, ElectricSlotField::Bundle, ElectricSlotField::BundleDiameter};
constexpr std::string_view kElectricColumnNames = "kv diameter bundle bundle-diameter";
constexpr std::string_view kKeep = "-";

enum class LineRead { Line, TooLong, End };

// Reads the next line, without its line feed, into `line`; reads no more
// than kLongestPoleFileLine + 1 bytes of it, so that a file without line
// feeds (a device, say) costs no more memory than one line.
LineRead nextLine(std::istream& in, std::string& line) {
  line.clear();
  bool readAny = false;
  for (char c = 0; in.get(c);) {
    readAny = true;
    if (c == '\n') {
      return LineRead::Line;
    }
    if (line.size() == kLongestPoleFileLine) {
      return LineRead::TooLong;
    }
    line += c;
  }
  return readAny ? LineRead::Line : LineRead::End;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Splits a line at blanks and tabs (a carriage return of a CR LF line end
// among them), dropping a comment from "#" on.
std::vector<std::string_view> wordsOf(std::string_view line) {
  line = line.substr(0, line.find('#'));
  std::vector<std::string_view> words;
  std::size_t at = 0;
  for (;;) {
    while (at < line.size() && isBlank(line[at])) {
      ++at;
    }
    if (at == line.size()) {
      return words;
    }
    const std::size_t start = at;
    while (at < line.size() && !isBlank(line[at])) {
      ++at;
    }
    words.push_back(line.substr(start, at - start));
  }
}

// Applies one conductor line to the table. Throws PoleError with the
// reason alone. `words` are views into the line.
int applyConductorLine(const std::vector<std::string_view>& words, const PoleFileLines& lines, ConductorTable& table,
                       ElectricTable& electric) {
  const std::size_t fewest = kValueColumns.size() + 1;
  const std::size_t most = fewest + kElectricColumns.size();
  if (words.size() < fewest || words.size() > most) {
    throw PoleError("expected " + std::to_string(fewest) + " to " + std::to_string(most) + " columns (" +
                    std::string(kColumnNames) + ", then optionally " + std::string(kElectricColumnNames) + "), found " +
                    std::to_string(words.size()));
  }
  const std::optional<int> slot = slotNumber(words[0]);
  if (!slot) {
    throw PoleError(quotedText(words[0]) + " is not a slot number from 1 to 11");
  }
  if (const int earlier = lines.ofSlot.at(static_cast<std::size_t>(*slot)); earlier != 0) {
    throw PoleError("slot " + std::to_string(*slot) + " is already given on line " + std::to_string(earlier));
  }
  for (std::size_t column = 0; column < kValueColumns.size(); ++column) {
    const std::string_view value = words[column + 1];
    if (value == kKeep) {
      continue;  // keeps the value already in the table
    }
    try {
      setSlotField(table, *slot, kValueColumns[column], value);
    } catch (const PoleError& refused) {
      throw PoleError(std::string(slotFieldName(kValueColumns[column])) + ": " + refused.what());
    }
  }
  for (std::size_t column = fewest; column < words.size(); ++column) {
    const std::string_view value = words[column];
    if (value == kKeep) {
      continue;
    }
    const ElectricSlotField field = kElectricColumns.at(column - fewest);
    try {
      setElectricSlotField(electric, *slot, field, value);
    } catch (const PoleError& refused) {
      throw PoleError(std::string(electricSlotFieldName(field)) + ": " + refused.what());
    }
  }
  return *slot;
}

// Reads the file into the tables; keeps its text and the places of its
// values in `kept` when there is one.
PoleFileLines readLines(std::istream& in, std::string_view name, ConductorTable& table, ElectricTable& electric,
                        KeptPoleFile* kept) {
  PoleFileLines lines;
  lines.name = name;
  const std::string shownName = escapedText(name);
  int lineNumber = 0;
  errno = 0;
  for (std::string line;;) {
    const LineRead read = nextLine(in, line);
    if (read == LineRead::End) {
      break;
    }
    ++lineNumber;
    // Where the line starts in the kept text, and how much of its start
    // (a byte-order mark) is not in `line` below.
    const std::size_t lineStart = kept != nullptr ? kept->text.size() : 0;
    std::size_t dropped = 0;
    if (kept != nullptr) {
      kept->text += line;
      if (!in.eof()) {
        kept->text += '\n';
      }
    }
    const auto refuse = [&](const std::string& reason) {
      std::string message = shownName;
      message += ":" + std::to_string(lineNumber) + ": ";
      message += reason;
      throw PoleError(message);
    };
    if (read == LineRead::TooLong) {
      refuse("the line is longer than " + std::to_string(kLongestPoleFileLine) + " bytes");
    }
    if (lineNumber == 1 && line.starts_with(kByteOrderMark)) {
      line.erase(0, kByteOrderMark.size());
      dropped = kByteOrderMark.size();
    }
    const std::vector<std::string_view> words = wordsOf(line);
    if (words.empty()) {
      continue;
    }
    try {
      const int slot = applyConductorLine(words, lines, table, electric);
      lines.ofSlot.at(static_cast<std::size_t>(slot)) = lineNumber;
      if (kept != nullptr) {
        for (std::size_t column = 0; column < kValueColumns.size(); ++column) {
          const std::string_view value = words.at(column + 1);
          kept->values.at(static_cast<std::size_t>(slot)).at(column) = {
              lineStart + dropped + static_cast<std::size_t>(value.data() - line.data()), value.size()};
        }
      }
    } catch (const PoleError& refused) {
      refuse(refused.what());
    }
  }
  if (in.bad()) {
    const int reason = errno;
    std::string message = shownName + ": cannot be read";
    if (reason != 0) {
      message += std::string(": ") + std::strerror(reason);
    }
    throw PoleError(message);
  }
  return lines;
}

}  // namespace

PoleFileLines readPoleFile(std::istream& in, std::string_view name, ConductorTable& table) {
  // The electric columns are checked as the profile program checks them, so
  // that both programs take the same files, and then let go.
  ElectricTable electric = defaultElectricTable();
  return readPoleFile(in, name, table, electric);
}

PoleFileLines readPoleFile(std::istream& in, std::string_view name, ConductorTable& table, ElectricTable& electric) {
  return readLines(in, name, table, electric, nullptr);
}

KeptPoleFile readKeptPoleFile(std::istream& in, std::string_view name, const ConductorTable& start) {
  KeptPoleFile kept;
  kept.table = start;
  kept.lines = readLines(in, name, kept.table, kept.electric, &kept);
  return kept;
}

}  // namespace quorvel
