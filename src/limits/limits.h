#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

// The exposure limits the fields are compared with.

namespace quorvel {

inline constexpr double kMilligaussPerMicrotesla = 10;

// The power frequency the electric reference levels depend on.
inline constexpr int kDefaultFrequencyHz = 60;

// The electric field's limit, double precision like the field; the general
// public's level at 60 Hz unless set.
struct ElectricLimit {
  double kvPerM = 250.0 / kDefaultFrequencyHz;  // always positive and finite
  std::string description = "ICNIRP 2010 general public at 60 Hz, 4.16667 kV/m";
};

// The magnetic field's limit: a positive, finite single in mG and how the
// summary names it.
struct MagneticLimit {
  float milligauss = 0;
  std::string description;
};

struct ExposureLimit {
  float milligauss = 0;     // stored as a single, always positive and finite
  std::string description;  // how the summary names it
  ElectricLimit electric{};
};

// The named reference levels: ICNIRP 2010 (the default's public and
// occupational), ICNIRP 1998 (public and occupational) and IEEE C95.6-2002
// (general public and controlled environment).
enum class LimitLevel {
  Icnirp2010Public,
  Icnirp2010Occupational,
  Icnirp1998Public,
  Icnirp1998Occupational,
  IeeeC956Public,
  IeeeC956Controlled
};

// The level a name stands for ("public", "occupational", "icnirp-2010",
// "icnirp-1998-occupational", "ieee-c95.6-controlled", ...): a body's name
// alone is its general public's level.
[[nodiscard]] std::optional<LimitLevel> limitLevelNamed(std::string_view name);

// Every name limitLevelNamed takes, separated by ", ".
[[nodiscard]] std::string limitLevelNames();

// What the limits asked for set: a level, which sets both fields' limits at
// the frequency; and a value of either field, which takes the place of the
// level's for its field.
struct LimitValue {
  std::optional<LimitLevel> level;
  std::optional<MagneticLimit> magnetic;
  std::optional<ElectricLimit> electric;
};

// The electric limit of a positive value in kV/m, named by it.
[[nodiscard]] ElectricLimit electricLimit(double kvPerM);

// The magnetic limit of a positive value times the factor of its unit to
// mG, stored once as a single; or why it cannot be one (the reason that
// follows the value, as "is too small: ...").
[[nodiscard]] std::variant<MagneticLimit, std::string> magneticLimit(double value, float milligaussPerUnit);

// The limits of a value: the level asked for (else the general public's)
// at the frequency in Hz, its fields' values in place of the level's.
[[nodiscard]] ExposureLimit exposureLimit(const LimitValue& value, int frequencyHz = kDefaultFrequencyHz);

// A limit that applies at the right-of-way edges only, beside the run's
// that applies everywhere: of either field or of both.
struct EdgeLimit {
  std::optional<MagneticLimit> magnetic;
  std::optional<ElectricLimit> electric;

  [[nodiscard]] bool any() const { return magnetic.has_value() || electric.has_value(); }
};

// The edge limits of a value: a level sets both fields' at the frequency,
// and a field's value takes the place of the level's; a field without
// either has none.
[[nodiscard]] EdgeLimit edgeLimit(const LimitValue& value, int frequencyHz = kDefaultFrequencyHz);

// Which field the limit is checked against: the resultant (the default,
// never below the maximum field) or the maximum field. It holds for the
// magnetic and the electric field alike.
enum class LimitOn { Resultant, Max };

}  // namespace quorvel
