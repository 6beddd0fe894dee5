#pragma once

#include <complex>

// The ellipse traced over one cycle by a field whose X and Y components are
// the phasors fx and fy (RMS). Shared by the magnetic field of a section and
// the electric field.

namespace quorvel {

// The resultant, sqrt(|fx|^2 + |fy|^2), is the RMS of the field's magnitude
// over the cycle; major and minor are the RMS values of the ellipse's
// semi-axes: major^2 + minor^2 = resultant^2.
struct PhasorAxes {
  double resultant = 0;
  double major = 0;
  double minor = 0;
};

// With u and v the real and imaginary parts of (fx, fy), the semi-axes are
// the singular values of the 2 x 2 matrix [u v]: their squares sum to
// |u|^2 + |v|^2, differ by |fx^2 + fy^2| and multiply to det^2. The minor
// axis comes from the determinant, with no cancellation of two nearly equal
// squares when the ellipse is nearly a line.
[[nodiscard]] PhasorAxes phasorAxes(std::complex<double> fx, std::complex<double> fy);

// The same for a field of three components: the semi-axes are the singular
// values of the 3 x 2 matrix [u v], whose squares sum to |u|^2 + |v|^2 and
// multiply to |u x v|^2; the minor axis from the cross product.
[[nodiscard]] PhasorAxes phasorAxes(std::complex<double> fx, std::complex<double> fy, std::complex<double> fz);

}  // namespace quorvel
