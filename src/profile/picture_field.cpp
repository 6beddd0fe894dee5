#include "profile/picture_field.h"

#include <array>
#include <limits>

namespace quorvel::profile {

namespace {

constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();

double resultantOf(const PointField& f) { return f.status == PointStatus::Ok ? f.resultantMg : kNoValue; }
double maxOf(const PointField& f) { return f.status == PointStatus::Ok ? f.maxMg : kNoValue; }

constexpr std::array<PictureField, 2> kFields{{
    {"resultant", "resultant", "mG", resultantOf},
    {"max", "maximum field", "mG", maxOf},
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
    choices += (i == 0 ? "" : i + 1 == kFields.size() ? " or " : ", ") + std::string(kFields[i].name);
  }
  return choices;
}

}  // namespace quorvel::profile
