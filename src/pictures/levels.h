#pragma once

#include <string>
#include <vector>

// The levels that the pictures contour and colour, and how a level is
// written in a label.

namespace quorvel::pictures {

// The values of the series 1, 2, 5, 10, 20, 50, ... (and 0.5, 0.2, 0.1, ...
// below 1) from low to high, both included. Empty when low is not positive
// or high is below low.
[[nodiscard]] std::vector<double> oneTwoFiveLevels(double low, double high);

// The levels to draw: the given ones sorted, with duplicates and values that
// are not positive and finite dropped; when none are given, the 1-2-5
// series within the positive values of the data (the terminal's map).
[[nodiscard]] std::vector<double> chooseLevels(const std::vector<double>& given, const std::vector<double>& values);

// The levels of a contour map: the given ones as chooseLevels keeps them;
// when none are given, the 1-2-5 series from the highest of its values at
// or below the lowest positive value of the data up to the highest, so
// that every point with a field is at or above the lowest level and no
// part of an ordinary map is left white.
[[nodiscard]] std::vector<double> spanningLevels(const std::vector<double>& given, const std::vector<double>& values);

// Tick marks for an axis from low to high: multiples of a 1-2-5 step chosen
// to give about targetCount of them.
[[nodiscard]] std::vector<double> axisTicks(double low, double high, int targetCount);

// A value in a label: three significant digits at most, no trailing zeros,
// a point as the decimal separator whatever the locale ("1000", "12.5",
// "0.05"); below a ten-thousandth in exponent form ("2e-5", "1.5e-7").
[[nodiscard]] std::string valueText(double value);

}  // namespace quorvel::pictures

namespace quorvel::pictures {

// valueText with its thousands grouped by commas, as a report writes them
// ("2,000", "12,500", "0.05", "3e-7").
[[nodiscard]] std::string groupedText(double value);

}  // namespace quorvel::pictures
