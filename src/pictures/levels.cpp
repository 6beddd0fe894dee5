#include "pictures/levels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

#include "pictures/value_grid.h"
#include "values/number_text.h"

namespace quorvel::pictures {

std::vector<double> oneTwoFiveLevels(double low, double high) {
  std::vector<double> levels;
  if (!(low > 0) || !(high >= low) || !std::isfinite(high)) {
    return levels;
  }
  static constexpr std::array<double, 3> kMantissas{1, 2, 5};
  // A level equal to the data's end counts as inside the span despite the
  // rounding of the powers of ten.
  constexpr double kSlack = 1e-9;
  for (int exponent = static_cast<int>(std::floor(std::log10(low))) - 1;; ++exponent) {
    for (double mantissa : kMantissas) {
      // Negative powers are divided out so that 0.1 is the nearest double to
      // a tenth, not 10^-1 rounded twice.
      const double level = exponent >= 0 ? mantissa * std::pow(10.0, exponent) : mantissa / std::pow(10.0, -exponent);
      if (level > high * (1 + kSlack)) {
        return levels;
      }
      if (level >= low * (1 - kSlack)) {
        levels.push_back(level);
      }
    }
  }
}

std::vector<double> chooseLevels(const std::vector<double>& given, const std::vector<double>& values) {
  std::vector<double> levels;
  for (double level : given) {
    if (std::isfinite(level) && level > 0) {
      levels.push_back(level);
    }
  }
  if (given.empty()) {
    const ValueSpan span = positiveSpan(values);
    return oneTwoFiveLevels(span.low, span.high);
  }
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  return levels;
}

std::vector<double> axisTicks(double low, double high, int targetCount) {
  std::vector<double> ticks;
  if (!(high > low) || targetCount < 1) {
    return ticks;
  }
  const double rough = (high - low) / targetCount;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  double step = 10 * power;
  for (double mantissa : {1.0, 2.0, 5.0}) {
    if (mantissa * power >= rough) {
      step = mantissa * power;
      break;
    }
  }
  // Ticks are counted from zero so that every one is an exact multiple.
  const double first = std::ceil(low / step - 1e-9);
  for (double k = first; k * step <= high + step * 1e-9; k += 1) {
    ticks.push_back(k * step == 0 ? 0.0 : k * step);
  }
  return ticks;
}

std::string valueText(double value) {
  if (!std::isfinite(value)) {
    return "-";
  }
  int places = 0;
  if (value != 0) {
    places = std::clamp(2 - static_cast<int>(std::floor(std::log10(std::fabs(value)))), 0, 6);
  }
  return fixedText(value, places);
}

}  // namespace quorvel::pictures

namespace quorvel::pictures {

std::string groupedText(double value) {
  const std::string text = valueText(value);
  const std::size_t sign = text.starts_with('-') ? 1 : 0;
  const std::size_t point = std::min(text.find('.'), text.size());
  std::string grouped = text.substr(0, sign);
  for (std::size_t k = sign; k < point; ++k) {
    if (k > sign && (point - k) % 3 == 0) {
      grouped += ',';
    }
    grouped += text[k];
  }
  return grouped + text.substr(point);
}

}  // namespace quorvel::pictures
