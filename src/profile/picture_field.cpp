/*
 * Holds the table of fields a picture can show, each row pairing names and units with a function
 * that reads one value from a solved point. A row is found by name or taken as the default, and
 * its function is then called point by point, giving NaN where the point has no such field. The
 * rows are static constants, so pointers to them stay valid.
 */
#include "profile/picture_field.h"

#include <array>
#include <limits>

namespace quorvel::profile {

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

double resultantOf(const PointField& f) { return f.status == PointStatus::Ok ? f.resultantMg : kNoValue; }
double maxOf(const PointField& f) { return f.status == PointStatus::Ok ? f.maxMg : kNoValue; }

// The electric field: none below the ground, inside a conductor or where
// the magnetic field has none.
double eResultantOf(const PointField& f) { return f.electric == ElectricStatus::Ok ? f.eResultantKvM : kNoValue; }
double eMaxOf(const PointField& f) { return f.electric == ElectricStatus::Ok ? f.eMaxKvM : kNoValue; }

constexpr std::string_view kMicrotesla = "\u00b5T";
constexpr double kMicroteslaPerMilligauss = 0.1;

// The first row is the default, so the order matters. An empty second unit goes with factor 0.
constexpr std::array<PictureField, 4> kFields{{
    {"resultant", "resultant", "mG", resultantOf, kMicrotesla, kMicroteslaPerMilligauss, false},
    {"max", "maximum field", "mG", maxOf, kMicrotesla, kMicroteslaPerMilligauss, false},
    {"e-resultant", "electric field", "kV/m", eResultantOf, "", 0, true},
    {"e-max", "maximum electric field", "kV/m", eMaxOf, "", 0, true},
}};

}  // namespace

const PictureField* pictureFieldNamed(std::string_view name) {
  for (const PictureField& field : kFields) {
    if (field.name == name) {
      return &field;
    }
  }
  return nullptr;
}

const PictureField& defaultPictureField() { return kFields.front(); }

std::string pictureFieldChoices() {
  std::string choices;
  for (std::size_t i = 0; i < kFields.size(); ++i) {
    // The last name gets " or ", the others a comma: "resultant, max, e-resultant or e-max".
    choices += (i == 0 ? "" : i + 1 == kFields.size() ? " or " : ", ") + std::string(kFields[i].name);
  }
  return choices;
}

}  // namespace quorvel::profile
