#pragma once

#include <complex>

// The electric field at the surface of an overhead conductor, from its
// charge per length. A lone conductor's charge q spreads evenly over its
// surface: the gradient there is q / (2 pi eps0 r). A bundle's n
// subconductors share the charge equally; by the Markt-Mengele method each
// has the average gradient q / (n 2 pi eps0 r), and its maximum, on the
// side away from the bundle's centre, is that times 1 + (n - 1) r / R, R
// the radius of the circle through the subconductors' centres. The other
// conductors' and the images' uneven share is left aside, as the method
// does.

namespace quorvel {

struct SurfaceGradient {
  double averageKvCm = 0;  // RMS
  double maxKvCm = 0;      // RMS
};

// chargeCPerM the RMS phasor of the whole bundle's charge; lengths in m.
[[nodiscard]] SurfaceGradient surfaceGradient(std::complex<double> chargeCPerM, double diameterM, int subconductors,
                                              double bundleDiameterM);

}  // namespace quorvel
