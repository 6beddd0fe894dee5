/*
 * Builds a value axis from zero: linearStep gives the spacing, linearTop a multiple of it, and
 * stepTicks turns both into the ticks whose labels widestTickLabel measures.
 */
#include "pictures/chart_look.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "pictures/levels.h"

namespace quorvel::pictures {

TextStyle textStyle(double size, TextAnchor anchor, Rgb fill) {
  TextStyle s;
  s.size = size;
  s.anchor = anchor;
  s.fill = fill;
  return s;
}

double linearStep(double high) {
  const std::vector<double> rough = axisTicks(0, high, 5);
  // With fewer than two ticks there is no spacing to take, so `high` itself becomes the step.
  return rough.size() > 1 ? rough[1] - rough[0] : high;
}

double linearTop(double high, double step) {
  // The tiny factor lifts an exact multiple to the next: high 10 with step 2 gives 12. A high of
  // 9.9 first gives 10, which is under 10.098, and so also ends at 12.
  double top = std::ceil(high * (1 + 1e-9) / step) * step;
  if (top < high * 1.02) {
    top += step;
  }
  return top;
}

std::vector<double> stepTicks(double top, double step) {
  std::vector<double> ticks;
  // Rounding to the nearest count keeps the last tick when the quotient falls just under a whole
  // number.
  const long steps = std::lround(top / step);
  for (long k = 0; k <= steps; ++k) {
    ticks.push_back(static_cast<double>(k) * step);
  }
  return ticks;
}

double widestTickLabel(const std::vector<double>& ticks) {
  double widest = 0;
  for (double v : ticks) {
    widest = std::max(widest, textWidth(groupedText(v), kTickSize));
  }
  return widest;
}

}  // namespace quorvel::pictures
