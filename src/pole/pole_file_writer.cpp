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
std::string decimalText(float value, int digits) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*e", digits - 1, static_cast<double>(value));
  const int exponent = std::atoi(std::strchr(text, 'e') + 1);
  if (exponent >= kFirstPlainPower && exponent <= kLastPlainPower) {
    std::snprintf(text, sizeof text, "%.*f", std::max(0, digits - 1 - exponent), static_cast<double>(value));
  }
  return text;
}

// The shortest decimal text of the value that the reader gives back as the
// same single; 9 digits when none does (a value no reply could store).
std::string valueText(float value, Reading reading) {
  if (value == 0) {
    return "0";  // a -0 reads as 0 too
  }
  std::string text;
  for (int digits = 1; digits <= kMostDigits; ++digits) {
    text = decimalText(value, digits);
    const std::optional<float> back = readBack(text, reading);
    if (back && *back == value) {
      break;
    }
  }
  return text;
}

Row slotRow(const ConductorTable& table, int slot) {
  const ConductorSlot& s = table[slot];
  const bool computed = slot == kNeutralSlot || slot == kUndergroundSlot;
  const bool distribution = slot >= kFirstDistribution && slot <= kLastDistribution;
  return {std::to_string(slot),
          computed ? "-" : valueText(s.phaseDeg, distribution ? Reading::WholeDegrees : Reading::Plain),
          computed ? "-" : valueText(s.amps, Reading::Plain), valueText(s.armM, Reading::Length),
          valueText(s.heightM, Reading::Length)};
}

}  // namespace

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
