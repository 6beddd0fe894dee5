/*
 * Turns the magnitude of a bundle's charge phasor into its average and maximum surface gradients.
 */
#include "engine/surface_gradient.h"

#include <numbers>

#include "engine/electric_field.h"

namespace quorvel {

SurfaceGradient surfaceGradient(std::complex<double> chargeCPerM, double diameterM, int subconductors,
                                double bundleDiameterM) {
  const double r = diameterM / 2;
  const double n = subconductors;
  constexpr double kVoltsPerMToKvPerCm = 1e-5;
  const double average =
      std::abs(chargeCPerM) / (n * 2 * std::numbers::pi * kVacuumPermittivity * r) * kVoltsPerMToKvPerCm;
  // Two subconductors of r 0.015 on a 0.45 circle give 1 + 0.015 / 0.225, about 1.067. A lone
  // conductor skips the division, so its bundle diameter may be 0.
  const double factor = subconductors > 1 ? 1 + (n - 1) * r / (bundleDiameterM / 2) : 1;
  return {average, average * factor};
}

}  // namespace quorvel
