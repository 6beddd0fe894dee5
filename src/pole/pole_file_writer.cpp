#include "pole/pole_file_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "model/precision.h"
#include "pole/pole.h"
#include "values/plain_value.h"

namespace quorvel {

namespace {

constexpr int kMostDigits = 9;  // enough for any single to read back
constexpr int kFirstPlainPower = -5;
constexpr int kLastPlainPower = 8;
constexpr std::size_t kColumnCount = 5;
constexpr int kFirstDistribution = 7;
constexpr int kLastDistribution = 9;

using Row = std::array<std::string, kColumnCount>;

// How the reader turns a value text back into the stored single.
enum class Reading { Plain, WholeDegrees, Length };

std::optional<float> readBack(const std::string& text, Reading reading) {
  if (reading == Reading::Length) {
    return lengthMeters(text);
  }
  const std::optional<double> value = plainValue(text);
  if (!value) {
    return std::nullopt;
  }
  return toSingle(reading == Reading::WholeDegrees ? std::floor(*value) : *value);
}

// The decimal of `digits` significant digits nearest to the value, plain
// for powers of ten from -5 to 8 ("100", "0.61", "-2.4384"), else in
// exponent form ("3e+38").
std::string decimalText(double value, int digits) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
  const int exponent = std::atoi(std::strchr(text, 'e') + 1);
  if (exponent >= kFirstPlainPower && exponent <= kLastPlainPower) {
    std::snprintf(text, sizeof text, "%.*f", std::max(0, digits - 1 - exponent), value);
  }
  return text;
}

// The shortest decimal text of `shown` followed by `suffix` that the reader
// gives back as `value`; nothing when 9 digits do not.
std::optional<std::string> shortestText(float value, double shown, std::string_view suffix, Reading reading) {
  for (int digits = 1; digits <= kMostDigits; ++digits) {
    const std::string text = decimalText(shown, digits) + std::string(suffix);
    const std::optional<float> back = readBack(text, reading);
    if (back && *back == value) {
      return text;
    }
  }
  return std::nullopt;
}

// The shortest decimal text of the value that the reader gives back as the
// same single; 9 digits when none does (a value no reply could store).
std::string valueText(float value, Reading reading) {
  if (value == 0) {
    return "0";  // a -0 reads as 0 too
  }
  return shortestText(value, static_cast<double>(value), "", reading)
      .value_or(decimalText(static_cast<double>(value), kMostDigits));
}

// The suffix of a length text for this writer: 'f' for feet, 'm' for a
// written m, 0 for none or another unit (whose length is written in
// meters).
char suffixOf(std::string_view text) {
  const std::optional<TypedLength> typed = typedLengthOf(text);
  const std::optional<std::string_view> number = lengthNumberText(text);
  if (!typed || !number || number->size() == trimmed(text).size()) {
    return 0;
  }
  if (typed->unit == LengthUnit::Feet) {
    return 'f';
  }
  return typed->unit == LengthUnit::Meters ? 'm' : 0;
}

// A length written where a pole file had `replaced`: in meters, with the
// suffix m when that had it; where that was in feet, in feet when a text in
// feet reads back to it and is no longer (72.5 ft stays "72.5f", but 1 cm
// typed in meters is "0.01", not "0.0328084f").
std::string lengthText(float meters, std::string_view replaced) {
  const char suffix = suffixOf(replaced);
  std::string inMeters = valueText(meters, Reading::Length) + (suffix == 'm' ? "m" : "");
  if (suffix == 'f' && meters != 0) {
    const auto feet = static_cast<double>(ext(meters) / ext(kFeetToMeters));
    const std::optional<std::string> inFeet = shortestText(meters, feet, "f", Reading::Length);
    if (inFeet && inFeet->size() <= inMeters.size()) {
      return *inFeet;
    }
  }
  return inMeters;
}

bool isComputed(int slot) { return slot == kNeutralSlot || slot == kUndergroundSlot; }

Reading phaseReading(int slot) {
  return slot >= kFirstDistribution && slot <= kLastDistribution ? Reading::WholeDegrees : Reading::Plain;
}

Row slotRow(const ConductorTable& table, int slot) {
  const ConductorSlot& s = table[slot];
  const bool computed = isComputed(slot);
  return {std::to_string(slot), computed ? "-" : valueText(s.phaseDeg, phaseReading(slot)),
          computed ? "-" : valueText(s.amps, Reading::Plain), valueText(s.armM, Reading::Length),
          valueText(s.heightM, Reading::Length)};
}

// The four values of a conductor line, in their order on it.
constexpr std::array<float ConductorSlot::*, 4> kLineValues{&ConductorSlot::phaseDeg, &ConductorSlot::amps,
                                                            &ConductorSlot::armM, &ConductorSlot::heightM};
constexpr std::size_t kFirstLength = 2;

// The text of a value written where a pole file had `replaced`.
std::string fieldText(int slot, std::size_t column, float value, std::string_view replaced) {
  if (column >= kFirstLength) {
    return lengthText(value, replaced);
  }
  return valueText(value, column == 0 ? phaseReading(slot) : Reading::Plain);
}

// A value of the kept text replaced: the text in its place, and the blanks
// after it adjusted so that what follows on its line keeps its column where
// it can (a blank is always left).
struct Replacement {
  std::size_t begin;
  std::size_t size;
  std::string text;
};

void applyReplacement(const std::string& kept, const Replacement& r, std::size_t& from, std::string& out) {
  out.append(kept, from, r.begin - from);
  out += r.text;
  std::size_t after = r.begin + r.size;
  std::size_t blanks = 0;
  while (after + blanks < kept.size() && kept[after + blanks] == ' ') {
    ++blanks;
  }
  const std::size_t next = after + blanks;
  const bool restOfLine = next < kept.size() && kept[next] != '\n' && kept[next] != '\r';
  if (blanks > 0 && restOfLine) {
    if (r.text.size() < r.size) {
      out.append(r.size - r.text.size(), ' ');
    } else {
      after += std::min(r.text.size() - r.size, blanks - 1);
    }
  }
  from = after;
}

// The line ending the kept text uses: that of its first line.
std::string_view lineEnd(const std::string& text) {
  const std::size_t feed = text.find('\n');
  return feed != std::string::npos && feed > 0 && text[feed - 1] == '\r' ? "\r\n" : "\n";
}

}  // namespace

// A line that changed values made longer than a pole file may hold has its
// comment moved onto a line of its own just before it, so that the file
// reads back and keeps every word. (Only a line with a comment can have
// grown past the limit: values are short.) A byte-order mark stays at the
// start of the file, before the moved comment.
std::string withinLineLimit(const std::string& text, std::string_view lineEnd) {
  std::string kept;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    end = end == std::string::npos ? text.size() : end + 1;
    std::string_view line(text.data() + from, end - from);
    std::string_view body = line;
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) {
      body.remove_suffix(1);
    }
    const std::size_t hash = body.find('#');
    if (body.size() > kLongestPoleFileLine && hash != std::string_view::npos) {
      const std::size_t mark = from == 0 && body.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
      kept += std::string(body.substr(0, mark)) + std::string(body.substr(hash)) + std::string(lineEnd);
      kept += std::string(body.substr(mark, hash - mark)) + std::string(line.substr(body.size()));
    } else {
      kept += line;
    }
    from = end;
  }
  return kept;
}

std::string keptPoleFileText(const KeptPoleFile& kept, const ConductorTable& table) {
  std::vector<Replacement> replacements;
  std::string added;
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    const auto at = static_cast<std::size_t>(slot);
    const bool given = kept.lines.ofSlot.at(at) != 0;
    std::array<std::string, kLineValues.size()> changed;
    bool anyChanged = false;
    // The phase and current of slots 10 and 11 are the run's, not the file's.
    for (std::size_t column = isComputed(slot) ? kFirstLength : 0; column < kLineValues.size(); ++column) {
      const float now = table[slot].*kLineValues.at(column);
      if (now == kept.table[slot].*kLineValues.at(column)) {
        continue;
      }
      const KeptPoleFile::Span place = kept.values.at(at).at(column);
      const std::string_view replaced =
          given ? std::string_view(kept.text).substr(place.begin, place.size) : std::string_view();
      changed.at(column) = fieldText(slot, column, now, replaced);
      anyChanged = true;
      if (given) {
        replacements.push_back({place.begin, place.size, changed.at(column)});
      }
    }
    if (!given && anyChanged) {
      added += std::to_string(slot);
      for (const std::string& text : changed) {
        added += " " + (text.empty() ? std::string("-") : text);
      }
      added += "  # " + std::string(conductorName(slot)) + std::string(lineEnd(kept.text));
    }
  }
  std::sort(replacements.begin(), replacements.end(),
            [](const Replacement& a, const Replacement& b) { return a.begin < b.begin; });
  std::string text;
  std::size_t from = 0;
  for (const Replacement& r : replacements) {
    applyReplacement(kept.text, r, from, text);
  }
  text.append(kept.text, from);
  if (!added.empty() && !text.empty() && text.back() != '\n') {
    text += lineEnd(kept.text);
  }
  return withinLineLimit(text, lineEnd(kept.text)) + added;
}

std::string poleFileText(const ConductorTable& table) {
  std::vector<Row> rows{{"# slot", "phase", "amps", "arm", "height"}};
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    rows.push_back(slotRow(table, slot));
  }
  std::array<std::size_t, kColumnCount> widths{};
  for (const Row& row : rows) {
    for (std::size_t c = 0; c < kColumnCount; ++c) {
      widths.at(c) = std::max(widths.at(c), row.at(c).size());
    }
  }
  std::string text = "# A pole: phases in degrees, currents in amperes, arms and heights in meters.\n";
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::string line;
    for (std::size_t c = 0; c < kColumnCount; ++c) {
      line += rows[r].at(c);
      line.append(widths.at(c) - rows[r].at(c).size() + 2, ' ');
    }
    if (r == 0) {
      line.erase(line.find_last_not_of(' ') + 1);
    } else {
      const int slot = static_cast<int>(r);
      line += "# " + std::string(conductorName(slot));
      if (slot == kNeutralSlot || slot == kUndergroundSlot) {
        line += ": phase and current computed";
      }
    }
    text += line + "\n";
  }
  return text;
}

}  // namespace quorvel
