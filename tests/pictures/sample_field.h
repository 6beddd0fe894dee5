#pragma once

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "pictures/picture_marks.h"
#include "pictures/profile_chart.h"
#include "pictures/value_grid.h"

// A field to draw, from the closed form of long straight conductors: each
// carries a phasor current and adds 2I/r mG at r meters, at right angles to
// the line to it. The resultant is the root of the summed squares of the
// two components' magnitudes; the maximum field is the ellipse's major
// semi-axis.

namespace quorvel::pictures::testing {

struct Wire {
  double x, y, amps, phaseDeg;
};

struct FieldValues {
  double resultant;
  double maximum;
};

inline FieldValues fieldAt(const std::vector<Wire>& wires, double x, double y) {
  std::complex<double> bx;
  std::complex<double> by;
  for (const Wire& w : wires) {
    const double dx = x - w.x;
    const double dy = y - w.y;
    const double r2 = dx * dx + dy * dy;
    const std::complex<double> current = std::polar(w.amps, w.phaseDeg * std::numbers::pi / 180);
    bx += -2.0 * current * dy / r2;
    by += 2.0 * current * dx / r2;
  }
  const double ax = std::norm(bx);
  const double ay = std::norm(by);
  const double cross = std::abs(bx * bx + by * by);
  return {std::sqrt(ax + ay), std::sqrt((ax + ay + cross) / 2)};
}

// A loaded three-phase distribution circuit and its neutral on a pole.
inline std::vector<Wire> distributionCircuit() {
  return {{-1.07, 9.14, 300, 0}, {1.07, 9.14, 300, 120}, {1.07, 7.77, 300, 240}, {0.61, 6.1, 30, 60}};
}

inline std::vector<ConductorMark> marksOf(const std::vector<Wire>& wires) {
  const char* names[] = {"A", "B", "C", "N"};
  std::vector<ConductorMark> marks;
  for (std::size_t k = 0; k < wires.size(); ++k) {
    marks.push_back({wires[k].x, wires[k].y, k < 4 ? names[k] : "?", "", wires[k].amps != 0});
  }
  return marks;
}

inline ValueGrid resultantGrid(const std::vector<Wire>& wires, double x0, double x1, double y0, double y1,
                               double step) {
  ValueGrid grid(evenlySpaced(x0, x1, step), evenlySpaced(y0, y1, step));
  for (std::size_t j = 0; j < grid.rows(); ++j) {
    for (std::size_t i = 0; i < grid.columns(); ++i) {
      grid.at(i, j) = fieldAt(wires, grid.xs()[i], grid.ys()[j]).resultant;
    }
  }
  return grid;
}

inline ProfileCurves profileAt(const std::vector<Wire>& wires, double x0, double x1, double step, double height) {
  ProfileCurves curves;
  curves.xs = evenlySpaced(x0, x1, step);
  curves.curves = {{"resultant", {}}, {"maximum field", {}}};
  for (double x : curves.xs) {
    const FieldValues v = fieldAt(wires, x, height);
    curves.curves[0].values.push_back(v.resultant);
    curves.curves[1].values.push_back(v.maximum);
  }
  return curves;
}

}  // namespace quorvel::pictures::testing
