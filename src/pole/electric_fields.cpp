/*
 * Sets one electric value of a conductor slot from text, refusing with PoleError what cannot stand
 * there. One table maps field names to ElectricSlotField and back, and that field picks the case
 * in setElectricSlotField. Voltages and bundle counts are read as plain numbers; diameters are
 * read as lengths in meters, then held against an upper limit.
 */
#include "pole/electric_fields.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "pole/pole_error.h"
#include "values/diameter_slip.h"
#include "values/escaped_text.h"
#include "values/length_units.h"
#include "values/plain_value.h"

namespace quorvel {

namespace {

struct NamedField {
  std::string_view name;
  ElectricSlotField field;
};
constexpr std::array<NamedField, 4> kFields{{
    {"kv", ElectricSlotField::Kv},
    {"diameter", ElectricSlotField::Diameter},
    {"bundle", ElectricSlotField::Bundle},
    {"bundle-diameter", ElectricSlotField::BundleDiameter},
}};

constexpr std::string_view kNotADiameter = " is not a diameter (a number, optionally followed by m, cm, mm, ft or in)";

// Refuses a diameter too wide to be meant in the unit it is read in.
void requirePlausible(std::string_view value, double largest, std::string_view what) {
  // The reading is dereferenced unchecked, so `value` must already have passed diameterMeters,
  // which is empty exactly when typedLengthOf is.
  if (const std::optional<std::string> slip = diameterSlip(value, *typedLengthOf(value), largest, what)) {
    throw PoleError(*slip);
  }
}

double numberOf(std::string_view value) {
  const std::optional<double> reading = plainValue(value);
  if (!reading) {
    throw PoleError(quotedText(value) + " " + std::string(numberRefusal(value).value_or("is not a number")));
  }
  return *reading;
}

}  // namespace

std::optional<ElectricSlotField> electricSlotFieldNamed(std::string_view name) {
  for (const NamedField& f : kFields) {
    if (f.name == name) {
      return f.field;
    }
  }
  return std::nullopt;
}

std::string_view electricSlotFieldName(ElectricSlotField field) {
  for (const NamedField& f : kFields) {
    if (f.field == field) {
      return f.name;
    }
  }
  return "";
}

std::optional<double> diameterMeters(std::string_view text) {
  const std::optional<TypedLength> length = typedLengthOf(text);
  if (!length) {
    return std::nullopt;
  }
  return length->meters();
}

void setElectricSlotField(ElectricTable& table, int slot, ElectricSlotField field, std::string_view value) {
  if (slot == kUndergroundSlot) {
    throw PoleError("the underground cable (slot 11) is shielded: it has no electric field above ground to set");
  }
  // Each case writes through `s` only after its last check, so a refused value leaves the table as
  // it was.
  ElectricSlot& s = table[slot];
  switch (field) {
    case ElectricSlotField::Kv: {
      if (slot == kNeutralSlot) {
        throw PoleError("the neutral (slot 10) is grounded: its voltage is 0 and cannot be set");
      }
      const double kv = numberOf(value);
      // Written as a negated comparison so that a NaN, which fails every comparison, would be
      // refused as well.
      if (!(kv >= 0)) {
        throw PoleError(quotedText(value) + " is not a voltage of 0 kV or more");
      }
      s.kvLineToLine = kv;
      return;
    }
    case ElectricSlotField::Diameter:
    case ElectricSlotField::BundleDiameter: {
      const std::optional<double> meters = diameterMeters(value);
      if (!meters) {
        throw PoleError(quotedText(value) + std::string(kNotADiameter));
      }
      if (field == ElectricSlotField::Diameter) {
        // A conductor needs a width above zero, while a bundle diameter of 0 passes the check
        // below.
        if (!(*meters > 0)) {
          throw PoleError(quotedText(value) + " is not a diameter above zero");
        }
        // The limit comes after the sign check and takes the text, not the meters, because the
        // refusal depends on the unit typed: 28.1 without one means 28.1 m.
        requirePlausible(value, kLargestDiameterM, "conductor");
        s.diameterM = *meters;
      } else {
        if (!(*meters >= 0)) {
          throw PoleError(quotedText(value) + " is a negative diameter");
        }
        requirePlausible(value, kLargestBundleDiameterM, "bundle");
        s.bundleDiameterM = *meters;
      }
      return;
    }
    case ElectricSlotField::Bundle: {
      const double count = numberOf(value);
      // The range is checked before the cast, so the count always fits an int; 2.5 is in range but
      // its floor is 2, so it is refused rather than cut.
      if (!(count >= 1 && count <= kMostSubconductors) || std::floor(count) != count) {
        throw PoleError(quotedText(value) + " is not a whole number of subconductors from 1 to " +
                        std::to_string(kMostSubconductors));
      }
      s.subconductors = static_cast<int>(count);
      return;
    }
  }
}

}  // namespace quorvel
