/*
 * Turns the text of single option values into numbers, limits, slot settings and picture choices,
 * throwing ProfileError with the reason when a text does not fit. Units are handled by small
 * suffix tables: splitUnit cuts a known suffix off and gives its factor, and the number left is
 * checked before it is converted. Limits are read one by one by limitValueOf and merged later by
 * combinedLimits, which is where a second value for the same field is refused. The functions keep
 * no state between calls, so they can be called in any order.
 */
#include "plan/option_values.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include "engine/induced_currents.h"
#include "pole/pole_error.h"
#include "solve/corona_line.h"
#include "values/length_units.h"
#include "values/number_text.h"
#include "values/plain_value.h"
#include "values/profile_error.h"

namespace quorvel::profile {

namespace {

// A value's unit: its suffix and the factor to the field's own unit.
template <class Factor>
struct UnitSuffix {
  std::string_view suffix;
  Factor factor;
};

// The factors are floats here and doubles in kMagneticLevelUnits: a magnetic limit hands its
// factor on to magneticLimit, while a level is multiplied out in double by levelOf.
constexpr std::array<UnitSuffix<float>, 3> kMagneticLimitUnits{
    {{"mG", 1}, {"uT", kMilligaussPerMicrotesla}, {"µT", kMilligaussPerMicrotesla}}};
// "kV/m" before "V/m", so that the longer suffix is taken first.
constexpr std::array<UnitSuffix<double>, 2> kElectricUnits{{{"kV/m", 1}, {"V/m", 0.001}}};
constexpr std::array<UnitSuffix<double>, 3> kMagneticLevelUnits{
    {{"mG", 1}, {"uT", kMilligaussPerMicrotesla}, {"µT", kMilligaussPerMicrotesla}}};

// A level of the corona's quantities: decibels, with or without the unit.
constexpr std::array<UnitSuffix<double>, 2> kDecibelLevelUnits{{{"dBA", 1}, {"dB", 1}}};

constexpr std::string_view kLimitExpected =
    "is not public, occupational or a value with the unit mG, uT or µT (e.g. 250mG), or kV/m or V/m (e.g. 5kV/m)";

// The number before a unit's suffix, when the text ends with one.
template <class Factor, std::size_t N>
std::optional<std::pair<std::string_view, Factor>> splitUnit(std::string_view text,
                                                             const std::array<UnitSuffix<Factor>, N>& units) {
  for (const UnitSuffix<Factor>& unit : units) {
    // The text must be longer than the suffix, so a bare "mG" is not split into an empty number
    // and a unit. The first match in the table wins.
    if (text.size() > unit.suffix.size() && text.ends_with(unit.suffix)) {
      return std::pair{text.substr(0, text.size() - unit.suffix.size()), unit.factor};
    }
  }
  return std::nullopt;
}

// The positive number before a limit's unit.
double positiveNumber(std::string_view number) {
  const std::string quoted = "\"" + std::string(number) + "\" ";
  if (const std::optional<std::string_view> refusal = numberRefusal(number)) {
    throw ProfileError(quoted + std::string(*refusal));
  }
  // The dereference relies on numberRefusal having passed the text just before; keep the two in
  // this order.
  const double value = *plainValue(number);
  if (!(value > 0)) {
    throw ProfileError(quoted + "is not a positive number");
  }
  return value;
}

double levelOf(std::string_view text, LevelUnits units) {
  const bool electric = units == LevelUnits::Electric;
  const auto split = electric                        ? splitUnit(text, kElectricUnits)
                     : units == LevelUnits::Decibels ? splitUnit(text, kDecibelLevelUnits)
                                                     : splitUnit(text, kMagneticLevelUnits);
  // A level without a unit is taken in the field's own unit: for the electric field "500V/m"
  // becomes 500 * 0.001 = 0.5 kV/m, while "500" stays 500 kV/m.
  const double factor = split ? split->second : 1;
  if (split) {
    text = split->first;
  }
  const std::string quoted = "\"" + std::string(text) + "\" ";
  if (const std::optional<std::string_view> refusal = numberRefusal(text)) {
    throw ProfileError(quoted + std::string(*refusal) +
                       (electric ? " (levels of the electric field are numbers in kV/m, or with kV/m or V/m)"
                        : units == LevelUnits::Decibels ? " (levels of the corona are numbers in dB, or with dB or dBA)"
                                                        : " (levels are numbers in mG, or with mG, uT or µT)"));
  }
  const double level = *plainValue(text) * factor;
  // The product is tested, not the number typed, since the factor can take a tiny number down to 0
  // or a huge one to infinity; the negated comparison refuses NaN as well.
  if (!(level > 0) || !std::isfinite(level)) {
    throw ProfileError(quoted + "is not a positive level");
  }
  return level;
}

// The smallest picture that still has room for its legend and axes, and
// the largest a PNG may be made.
constexpr int kLeastWidth = 320;
constexpr int kLeastHeight = 240;
constexpr int kMostPixels = 10000;

}  // namespace

SlotSetting slotSettingOf(const std::string& text) {
  const std::size_t dot = text.find('.');
  const std::size_t equals = text.find('=');
  // The first dot has to come before the equals sign: "7.kv=12.47" passes, its second dot being
  // part of the value, while "7=1.5" is refused.
  if (dot == std::string::npos || equals == std::string::npos || dot > equals) {
    throw ProfileError("expected SLOT.FIELD=VALUE, for example 7.amps=50");
  }
  const std::optional<int> slot = slotNumber(text.substr(0, dot));
  if (!slot) {
    throw ProfileError("the slot must be a number from 1 to 11");
  }
  const std::string fieldName = text.substr(dot + 1, equals - dot - 1);
  SlotSetting setting{text, *slot, SlotField::Phase, text.substr(equals + 1)};
  if (const std::optional<ElectricSlotField> electric = electricSlotFieldNamed(fieldName)) {
    setting.field = *electric;
  } else if (const std::optional<SlotField> field = slotFieldNamed(fieldName)) {
    setting.field = *field;
  } else {
    throw ProfileError("the field must be phase, amps, arm, height, kv, diameter, bundle or bundle-diameter");
  }
  // Written into tables of their own, the value is refused as it would be
  // in the pole's.
  ConductorTable table;
  ElectricTable electric = defaultElectricTable();
  try {
    // Just the table the field belongs to is written, and both are dropped on return: what is kept
    // is the value's text, not its number.
    if (const auto* field = std::get_if<ElectricSlotField>(&setting.field)) {
      setElectricSlotField(electric, setting.slot, *field, setting.value);
    } else {
      setSlotField(table, setting.slot, std::get<SlotField>(setting.field), setting.value);
    }
  } catch (const PoleError& refused) {
    // The reason is carried over as a ProfileError, the type that valueRead in options.cpp catches
    // to put the option's name before it.
    throw ProfileError(refused.what());
  }
  return setting;
}

// Names are tried before units, then the electric units, then the magnetic ones, and exactly one
// of the three fields of the result is filled. "1600V/m" gives an electric limit of 1600 * 0.001 =
// 1.6 kV/m.
LimitValue limitValueOf(std::string_view text) {
  if (const std::optional<LimitLevel> level = limitLevelNamed(text)) {
    return {level, std::nullopt, std::nullopt};
  }
  if (const auto electric = splitUnit(text, kElectricUnits)) {
    return {std::nullopt, std::nullopt, electricLimit(positiveNumber(electric->first) * electric->second)};
  }
  if (const auto magnetic = splitUnit(text, kMagneticLimitUnits)) {
    auto limit = magneticLimit(positiveNumber(magnetic->first), magnetic->second);
    if (const std::string* reason = std::get_if<std::string>(&limit)) {
      throw ProfileError("\"" + std::string(magnetic->first) + "\" " + *reason);
    }
    return {std::nullopt, std::get<MagneticLimit>(std::move(limit)), std::nullopt};
  }
  if (text.starts_with("icnirp") || text.starts_with("ieee")) {
    throw ProfileError("\"" + std::string(text) + "\" is not a named limit: " + limitLevelNames());
  }
  throw ProfileError("\"" + std::string(text) + "\" " + std::string(kLimitExpected));
}

LimitValue combinedLimits(const std::vector<OptionValue<LimitValue>>& limits) {
  // Each value read fills one field, so a level, a magnetic and an electric limit can stand
  // together in any order. A repeat is refused even when it is equal; an empty list gives a result
  // with nothing set.
  LimitValue taken;
  for (const auto& [text, value] : limits) {
    if (value.level) {
      if (taken.level) {
        throw ProfileError("\"" + text + "\": a level (public or occupational) is given already");
      }
      taken.level = value.level;
    }
    if (value.magnetic) {
      if (taken.magnetic) {
        throw ProfileError("\"" + text + "\": a magnetic limit (mG, uT or µT) is given already");
      }
      taken.magnetic = value.magnetic;
    }
    if (value.electric) {
      if (taken.electric) {
        throw ProfileError("\"" + text + "\": an electric limit (kV/m or V/m) is given already");
      }
      taken.electric = value.electric;
    }
  }
  return taken;
}

double currentFactorOf(const std::string& text) {
  const std::optional<double> value = finiteNumber(text);
  if (!value || !(*value > 0)) {
    throw ProfileError("expected a factor above 0, for example 1.5");
  }
  return *value;
}

namespace {

// The text of a whole bound, as 100000.
std::string wholeText(double bound) { return std::to_string(static_cast<long long>(bound)); }

}  // namespace

double earthResistivityOf(const std::string& text) {
  const std::optional<double> value = finiteNumber(text);
  if (!value || !(*value >= kLeastEarthResistivityOhmM && *value <= kMostEarthResistivityOhmM)) {
    throw ProfileError("expected a resistivity from " + wholeText(kLeastEarthResistivityOhmM) + " to " +
                       wholeText(kMostEarthResistivityOhmM) + " ohm-m, the range of the earth-return form");
  }
  return *value;
}

std::array<int, 2> pictureSizeOf(const std::string& text) {
  const std::size_t cross = text.find('x');
  std::array<int, 2> size{};
  for (std::size_t k = 0; k < 2; ++k) {
    const std::string part = cross == std::string::npos ? std::string()
                             : k == 0                   ? text.substr(0, cross)
                                                        : text.substr(cross + 1);
    // At most five digits keeps std::stoi within int, 99999 at the highest. A part that is empty,
    // signed or holds a second x, as "480x2" of "900x480x2", gives 0, which is below either least
    // size and so is refused.
    const bool digits = !part.empty() && part.size() <= 5 &&
                        std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    const int value = digits ? std::stoi(part) : 0;
    const int least = k == 0 ? kLeastWidth : kLeastHeight;
    if (value < least || value > kMostPixels) {
      throw ProfileError(formatted("expected WIDTHxHEIGHT in pixels, %d to %d across and %d to %d up (900x480)",
                                   kLeastWidth, kMostPixels, kLeastHeight, kMostPixels));
    }
    size[k] = value;
  }
  return size;
}

double dpiOf(const std::string& text) {
  const std::optional<double> value = numberRefusal(text) ? std::nullopt : plainValue(text);
  // At 600 the default chart's PNG is 5625 pixels across.
  if (!value || !(*value >= 24 && *value <= 600)) {
    throw ProfileError("expected pixels per inch from 24 to 600 (96, 192, 300)");
  }
  return *value;
}

double radioFrequencyOf(const std::string& text) {
  const std::optional<double> value = numberRefusal(text) ? std::nullopt : plainValue(text);
  if (!value || !(*value > 0 && *value <= kHighestRadioFrequencyMHz)) {
    throw ProfileError("expected a frequency in MHz above 0 and at most 30 (0.5, 1)");
  }
  return *value;
}

double verticalScaleOf(const std::string& text) {
  const std::optional<double> value = numberRefusal(text) ? std::nullopt : plainValue(text);
  if (!value || !(*value >= 1 && *value <= 20)) {
    throw ProfileError("expected how many times the heights are enlarged, from 1 to 20 (2, 5)");
  }
  return *value;
}

const PictureField& pictureFieldOf(const std::string& text) {
  const PictureField* field = pictureFieldNamed(text);
  if (field == nullptr) {
    // The fields of the table, and both profiles on one chart.
    std::string choices = pictureFieldChoices();
    // The last " or " of the list, four characters, becomes a comma so that " or both" can close
    // the sentence. The rfind must succeed, as replace throws std::out_of_range at npos.
    choices.replace(choices.rfind(" or "), 4, ", ");
    throw ProfileError("expected " + choices + " or both");
  }
  return *field;
}

std::vector<double> levelsOf(const std::string& text, bool electric) {
  return levelsOf(text, electric ? LevelUnits::Electric : LevelUnits::Magnetic);
}

std::vector<double> levelsOf(const std::string& text, LevelUnits units) {
  std::vector<double> levels;
  std::size_t start = 0;
  for (;;) {
    // For "10,20,50" the pieces start at 0, 3 and 6. With no comma left the piece runs to the end
    // of the text, and an empty piece, as after "10,", still goes to levelOf to be judged.
    const std::size_t comma = text.find(',', start);
    levels.push_back(
        levelOf(std::string_view(text).substr(start, comma == std::string::npos ? comma : comma - start), units));
    if (comma == std::string::npos) {
      return levels;
    }
    // Tested only when another comma follows, so exactly kMostLevels values pass and one more is
    // refused before it is read.
    if (levels.size() == kMostLevels) {
      throw ProfileError("more than " + std::to_string(kMostLevels) + " levels");
    }
    start = comma + 1;
  }
}

}  // namespace quorvel::profile
