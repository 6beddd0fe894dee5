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

std::vector<double> spanningLevels(const std::vector<double>& given, const std::vector<double>& values) {
  if (!given.empty()) {
    return chooseLevels(given, values);
  }
  const ValueSpan span = positiveSpan(values);
  // The series' last value at or below the lowest: there is one in every
  // decade.
  const std::vector<double> below = oneTwoFiveLevels(span.low / 10, span.low);
  return oneTwoFiveLevels(below.empty() ? span.low : below.back(), span.high);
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
  // Fixed decimals hold three significant digits down to a ten-thousandth;
  // below, the zeros would outnumber the digits, so the exponent form
  // carries them ("1.5e-7"), and no value that is not zero reads "0".
  constexpr int kMostPlaces = 6;
  int places = 0;
  if (value != 0) {
    places = std::max(2 - static_cast<int>(std::floor(std::log10(std::fabs(value)))), 0);
  }
  if (places <= kMostPlaces) {
    return fixedText(value, places);
  }
  std::string text;
  appendSignificant(text, value, 3);
  // "1.5e-07" as "1.5e-7".
  const std::size_t exponent = text.find("e-0");
  if (exponent != std::string::npos) {
    text.erase(exponent + 2, 1);
  }
  return text;
}

}  // namespace quorvel::pictures

namespace quorvel::pictures {

std::string groupedText(double value) {
  std::string text = valueText(value);
  if (text.find('e') != std::string::npos) {
    return text;  // a value below a ten-thousandth, with no thousands
  }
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
