#include "solve/point_quantities.h"

#include <array>
#include <limits>

#include "model/precision.h"
#include "values/report_values.h"

namespace quorvel::profile {

namespace {

double resultant(const PointField& f) { return f.resultantMg; }
double resultantMicrotesla(const PointField& f) { return f.resultantUt; }
double maxField(const PointField& f) { return f.maxMg; }
double minField(const PointField& f) { return f.minMg; }
double limitRatio(const PointField& f) { return f.limitRatio; }
double eResultant(const PointField& f) { return f.eResultantKvM; }
double eMax(const PointField& f) { return f.eMaxKvM; }
double eMin(const PointField& f) { return f.eMinKvM; }
double eLimitRatio(const PointField& f) { return f.eLimitRatio; }

// The resultant as the interactive report rounds it: hundredths of a mG and
// thousandths of a µT. For the pole the value is a single, which converts
// exactly.
double resultantShown(const PointField& f) { return hundredths(static_cast<Extended>(f.resultantMg)); }
double microteslaShown(const PointField& f) { return microtesla(static_cast<float>(f.resultantMg)); }

constexpr std::array<QuantitySpec, 9> kQuantities{{
    {Quantity::Resultant, "resultant_mG", "resultant (mG)", "", false, resultant, resultantShown, 2},
    {Quantity::ResultantMicrotesla, "resultant_uT", "resultant (\u00b5T)", "", false, resultantMicrotesla,
     microteslaShown, 3},
    {Quantity::Max, "max_mG", "max (mG)", "", false, maxField, maxField, 2},
    {Quantity::Min, "min_mG", "min (mG)", "", false, minField, minField, 2},
    {Quantity::LimitRatio, "limit_ratio", "resultant/limit", "max/limit", false, limitRatio, limitRatio, 6},
    // The electric field, to the volt per meter.
    {Quantity::EResultant, "e_resultant_kV_m", "E (kV/m)", "", true, eResultant, eResultant, 3},
    {Quantity::EMax, "e_max_kV_m", "E max (kV/m)", "", true, eMax, eMax, 3},
    {Quantity::EMin, "e_min_kV_m", "E min (kV/m)", "", true, eMin, eMin, 3},
    {Quantity::ELimitRatio, "e_limit_ratio", "E/limit", "E max/limit", true, eLimitRatio, eLimitRatio, 6},
}};

// Each quantity stands at its own place in the list, so it is found there.
constexpr bool inOrderOfTheirIds() {
  for (std::size_t i = 0; i < kQuantities.size(); ++i) {
    if (static_cast<std::size_t>(kQuantities[i].id) != i) {
      return false;
    }
  }
  return true;
}
static_assert(inOrderOfTheirIds(), "the quantities are listed in the order of their ids");

}  // namespace

std::span<const QuantitySpec> pointQuantities() { return kQuantities; }

const QuantitySpec& quantity(Quantity id) { return kQuantities[static_cast<std::size_t>(id)]; }

bool holds(const QuantitySpec& spec, const PointField& field) {
  return spec.electric ? field.electric == ElectricStatus::Ok : hasMagneticField(field);
}

double valueOrNaN(const QuantitySpec& spec, const PointField& field) {
  return holds(spec, field) ? spec.value(field) : std::numeric_limits<double>::quiet_NaN();
}

Quantity checkedQuantity(bool electric, LimitOn limitOn) {
  const bool onMax = limitOn == LimitOn::Max;
  if (electric) {
    return onMax ? Quantity::EMax : Quantity::EResultant;
  }
  return onMax ? Quantity::Max : Quantity::Resultant;
}

const QuantitySpec& limitRatioOf(const QuantitySpec& spec) {
  return quantity(spec.electric ? Quantity::ELimitRatio : Quantity::LimitRatio);
}

}  // namespace quorvel::profile
