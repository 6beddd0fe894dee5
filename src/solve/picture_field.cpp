#include "solve/picture_field.h"

#include <array>

#include "solve/point_quantities.h"

namespace quorvel::profile {

namespace {

template <QuantityId id>
double valueOf(const PointField& f) {
  return valueOrNaN(quantity(id), f);
}

constexpr std::string_view kMicrotesla = "\u00b5T";
constexpr double kMicroteslaPerMilligauss = 0.1;

constexpr std::array<PictureField, 10> kFields{{
    {"resultant", "resultant", "mG", valueOf<Quantity::Resultant>, kMicrotesla, kMicroteslaPerMilligauss, false,
     "magnetic field, resultant"},
    {"max", "maximum field", "mG", valueOf<Quantity::Max>, kMicrotesla, kMicroteslaPerMilligauss, false,
     "magnetic field, maximum"},
    {"e-resultant", "electric field", "kV/m", valueOf<Quantity::EResultant>, "", 0, true, "electric field"},
    {"e-max", "maximum electric field", "kV/m", valueOf<Quantity::EMax>, "", 0, true, "maximum electric field"},
    // The corona's, with --corona.
    {"an-l5", "audible noise, rain L5 (EPRI)", "dBA", valueOf<Quantity::AnL5Rain>, "", 0, false,
     "audible noise in heavy rain, L5 (EPRI)", true},
    {"an-l50", "audible noise, rain L50 (EPRI)", "dBA", valueOf<Quantity::AnL50Rain>, "", 0, false,
     "audible noise in rain, L50 (EPRI)", true},
    {"an-bpa-l50", "audible noise, rain L50 (BPA)", "dBA", valueOf<Quantity::AnBpaL50Rain>, "", 0, false,
     "audible noise in rain, L50 (BPA)", true},
    {"an-bpa-l5", "audible noise, rain L5 (BPA)", "dBA", valueOf<Quantity::AnBpaL5Rain>, "", 0, false,
     "audible noise in rain, L5 (BPA)", true},
    {"an-bpa-fair", "audible noise, fair weather (BPA)", "dBA", valueOf<Quantity::AnBpaFair>, "", 0, false,
     "audible noise in fair weather (BPA)", true},
    {"ri", "radio interference, fair weather", "dB", valueOf<Quantity::RiFair>, "", 0, false,
     "radio interference in fair weather (CIGRE)", true},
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
