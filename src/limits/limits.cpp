#include "limits/limits.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "model/precision.h"

namespace quorvel {

namespace {

// The highest field, in mG, whose ratio to a magnetic limit must be a
// finite single: far above any field outside a conductor.
constexpr float kHighestRatioField = 1E+09F;

constexpr double kVoltsPerKv = 1000;

// A named reference level. Each field's level is `value`, or `value` over
// the frequency in Hz where the body writes it so (µT or kV/m times Hz).
struct LevelRule {
  LimitLevel level;
  std::string_view name;  // as --limit takes it
  // Other names for it, or empty: a body's name alone is its general
  // public's level.
  std::array<std::string_view, 2> aliases;
  std::string_view body;  // how the summary names the body and the group
  std::string_view group;
  double microtesla;
  bool magneticOverFrequency;
  double kvPerM;
  bool electricOverFrequency;
};

// ICNIRP 2010: 200 and 1000 µT at 50 and 60 Hz, 250/f and 500/f kV/m.
// ICNIRP 1998: 5000/f and 25000/f µT (100 and 500 µT at 50 Hz), 250/f and
// 500/f kV/m. IEEE C95.6-2002, head and torso below 759 Hz: 904 µT (9.04 G)
// for the general public and 2710 µT in controlled environments, and
// 5 and 20 kV/m.
constexpr std::array<LevelRule, 6> kLevels{{
    {LimitLevel::Icnirp2010Public,
     "icnirp-2010-public",
     {"public", "icnirp-2010"},
     "ICNIRP 2010",
     "general public",
     200,
     false,
     250,
     true},
    {LimitLevel::Icnirp2010Occupational,
     "icnirp-2010-occupational",
     {"occupational"},
     "ICNIRP 2010",
     "occupational",
     1000,
     false,
     500,
     true},
    {LimitLevel::Icnirp1998Public,
     "icnirp-1998-public",
     {"icnirp-1998"},
     "ICNIRP 1998",
     "general public",
     5000,
     true,
     250,
     true},
    {LimitLevel::Icnirp1998Occupational,
     "icnirp-1998-occupational",
     {},
     "ICNIRP 1998",
     "occupational",
     25000,
     true,
     500,
     true},
    {LimitLevel::IeeeC956Public,
     "ieee-c95.6-public",
     {"ieee-c95.6"},
     "IEEE C95.6-2002",
     "general public",
     904,
     false,
     5,
     false},
    {LimitLevel::IeeeC956Controlled,
     "ieee-c95.6-controlled",
     {},
     "IEEE C95.6-2002",
     "controlled environment",
     2710,
     false,
     20,
     false},
}};

const LevelRule& ruleOf(LimitLevel level) {
  for (const LevelRule& rule : kLevels) {
    if (rule.level == level) {
      return rule;
    }
  }
  return kLevels.front();
}

std::string shortNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

// The level's name and, where it depends on it, the frequency.
std::string levelName(const LevelRule& rule, bool atFrequency, int frequencyHz) {
  std::string name = std::string(rule.body) + " " + std::string(rule.group);
  return atFrequency ? name + " at " + std::to_string(frequencyHz) + " Hz" : name;
}

ElectricLimit electricLevel(const LevelRule& rule, int frequencyHz) {
  const double kvPerM = rule.electricOverFrequency ? rule.kvPerM / frequencyHz : rule.kvPerM;
  return {kvPerM, levelName(rule, rule.electricOverFrequency, frequencyHz) + ", " + shortNumber(kvPerM) + " kV/m"};
}

ExposureLimit level(LimitLevel named, int frequencyHz) {
  const LevelRule& rule = ruleOf(named);
  const Extended microtesla = rule.magneticOverFrequency ? static_cast<Extended>(rule.microtesla) / frequencyHz
                                                         : static_cast<Extended>(rule.microtesla);
  ExposureLimit limit;
  limit.milligauss = toSingle(microtesla * static_cast<Extended>(kMilligaussPerMicrotesla));
  const double shown = limit.milligauss;
  limit.description = levelName(rule, rule.magneticOverFrequency, frequencyHz) + ", " +
                      shortNumber(shown / kMilligaussPerMicrotesla) + " µT (" + shortNumber(shown) + " mG)";
  limit.electric = electricLevel(rule, frequencyHz);
  return limit;
}

}  // namespace

ElectricLimit electricLimit(double kvPerM) {
  return ElectricLimit{kvPerM, shortNumber(kvPerM) + " kV/m (" + shortNumber(kvPerM * kVoltsPerKv) + " V/m)"};
}

std::variant<MagneticLimit, std::string> magneticLimit(double value, float milligaussPerUnit) {
  const float mg = toSingle(static_cast<Extended>(value) * ext(milligaussPerUnit));
  if (!std::isfinite(mg)) {
    return std::string("is beyond the single-precision range once in mG");
  }
  if (!(mg > 0)) {
    return std::string("is too small: it stores as 0 in single precision");
  }
  if (!std::isfinite(toSingle(ext(kHighestRatioField) / ext(mg)))) {
    return std::string("is too small: the ratio of a field to it would be beyond the single range");
  }
  const double shown = mg;
  return MagneticLimit{mg, shortNumber(shown / kMilligaussPerMicrotesla) + " µT (" + shortNumber(shown) + " mG)"};
}

std::optional<LimitLevel> limitLevelNamed(std::string_view name) {
  for (const LevelRule& rule : kLevels) {
    if (name == rule.name) {
      return rule.level;
    }
    for (const std::string_view alias : rule.aliases) {
      if (!alias.empty() && name == alias) {
        return rule.level;
      }
    }
  }
  return std::nullopt;
}

std::string limitLevelNames() {
  std::string names;
  for (const LevelRule& rule : kLevels) {
    for (const std::string_view name : {rule.aliases[0], rule.aliases[1], rule.name}) {
      if (!name.empty()) {
        names += (names.empty() ? "" : ", ") + std::string(name);
      }
    }
  }
  return names;
}

ExposureLimit exposureLimit(const LimitValue& value, int frequencyHz) {
  ExposureLimit limit = level(value.level.value_or(LimitLevel::Icnirp2010Public), frequencyHz);
  if (value.magnetic) {
    limit.milligauss = value.magnetic->milligauss;
    limit.description = value.magnetic->description;
  }
  if (value.electric) {
    limit.electric = *value.electric;
  }
  return limit;
}

EdgeLimit edgeLimit(const LimitValue& value, int frequencyHz) {
  EdgeLimit limit;
  if (value.level) {
    const ExposureLimit levels = level(*value.level, frequencyHz);
    limit.magnetic = MagneticLimit{levels.milligauss, levels.description};
    limit.electric = levels.electric;
  }
  if (value.magnetic) {
    limit.magnetic = value.magnetic;
  }
  if (value.electric) {
    limit.electric = value.electric;
  }
  return limit;
}

}  // namespace quorvel
