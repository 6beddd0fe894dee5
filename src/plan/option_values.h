#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "limits/limits.h"
#include "pole/electric_fields.h"
#include "pole/pole.h"
#include "solve/picture_field.h"

// The values of quorvel-profile's options read from their text, each into
// what it stands for. Each reader throws ProfileError with the reason alone;
// the option table puts the option and its value before it.

namespace quorvel::profile {

// A value as typed and what it reads as: the text stays for the messages
// that quote it.
template <class Value>
struct OptionValue {
  std::string text;
  Value value;
};

// One --set SLOT.FIELD=VALUE: the slot, the field and the value's text,
// which is written into the pole once the pole file is read.
struct SlotSetting {
  std::string text;  // as typed
  int slot = 1;
  std::variant<SlotField, ElectricSlotField> field;
  std::string value;
};

// A --set read, its value checked by the rules of the pole's fields (which
// do not depend on the pole it is written into).
[[nodiscard]] SlotSetting slotSettingOf(const std::string& text);

// One --limit: "public", "occupational", or a positive value with a unit:
// mG, uT or µT ("250mG", "100uT") that stores as a positive single in mG;
// or kV/m or V/m ("5kV/m") for the electric field.
[[nodiscard]] LimitValue limitValueOf(std::string_view text);

// The limits of the --limit values given: at most one level, and at most
// one value of each field.
[[nodiscard]] LimitValue combinedLimits(const std::vector<OptionValue<LimitValue>>& limits);

// --scale-amps: a number above 0 that every given current is multiplied by.
[[nodiscard]] double currentFactorOf(const std::string& text);

// --earth-resistivity: a number above 0, in ohm-m.
[[nodiscard]] double earthResistivityOf(const std::string& text);

// --size WxH: two whole numbers of pixels, within the sizes a picture may be.
[[nodiscard]] std::array<int, 2> pictureSizeOf(const std::string& text);

// --dpi: pixels per inch from 24 to 600.
[[nodiscard]] double dpiOf(const std::string& text);

// --vertical-scale: how many times a map's heights are enlarged, 1 to 20.
[[nodiscard]] double verticalScaleOf(const std::string& text);

// --ri-frequency: the radio interference's frequency, MHz, above 0 and at
// most 30 (the broadcast bands the formula was made for lie within).
[[nodiscard]] double radioFrequencyOf(const std::string& text);

// --field: one of the names of picture_field.h (its refusal names "both"
// too, which the option reads before it).
[[nodiscard]] const PictureField& pictureFieldOf(const std::string& text);

// The most levels --levels may give: each is a contour traced over the
// whole grid.
inline constexpr std::size_t kMostLevels = 100;

// The levels of --levels: values separated by commas, each in mG or with
// the unit mG, uT or µT; for the electric field (`electric`), each in kV/m
// or with the unit kV/m or V/m; at most kMostLevels of them.
[[nodiscard]] std::vector<double> levelsOf(const std::string& text, bool electric = false);
// The same for a field of the units given; the corona's in dB, or with the
// unit dB or dBA.
enum class LevelUnits { Magnetic, Electric, Decibels };
[[nodiscard]] std::vector<double> levelsOf(const std::string& text, LevelUnits units);

}  // namespace quorvel::profile
