#pragma once

// An independent check of number texts and masked values: it reads an output
// back and says what, if anything, the layout rules forbid in it for the
// value it came from. It knows nothing of how the output was made, so the
// property tests and the fuzzer can hold any value against it.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace quorvel::numbercheck {

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

inline std::string_view nonFiniteText(float value) {
  if (std::isnan(value)) {
    return " NaN";
  }
  return value < 0 ? "-Inf" : " Inf";
}

// Power of ten of the first significant digit of a finite, non-zero value.
inline int leadingPower(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.40e", std::fabs(static_cast<double>(value)));
  const char* e = std::strchr(text, 'e');
  return std::atoi(e + 1);
}

// |read-back - value| within `halfUnit`, plus the hair the 16-digit first
// rounding step may add.
inline bool closeEnough(std::string_view digits, float value, long double halfUnit) {
  const std::string text(digits);
  const long double read = std::strtold(text.c_str(), nullptr);
  const long double exact = value;
  const long double hair = value == 0 ? 0.0L : 0.5L * std::pow(10.0L, leadingPower(value) - 15);
  return std::fabs(read - exact) <= halfUnit + hair;
}

// Counts a run of digits starting at `pos`.
inline std::size_t digitRun(std::string_view text, std::size_t pos) {
  std::size_t n = 0;
  while (pos + n < text.size() && isDigit(text[pos + n])) {
    ++n;
  }
  return n;
}

// "E+07": the sign and exactly two digits; returns false when malformed.
inline bool readExponent(std::string_view text, std::size_t pos, int& power) {
  if (text.size() != pos + 4 || text[pos] != 'E' || (text[pos + 1] != '+' && text[pos + 1] != '-') ||
      !isDigit(text[pos + 2]) || !isDigit(text[pos + 3])) {
    return false;
  }
  power = (text[pos + 2] - '0') * 10 + (text[pos + 3] - '0');
  if (text[pos + 1] == '-') {
    power = -power;
  }
  return true;
}

// What is wrong with `text` as the number text of `value`; empty when nothing.
inline std::string numberTextProblem(float value, std::string_view text) {
  if (!std::isfinite(value)) {
    return text == nonFiniteText(value) ? "" : "wrong text for a non-finite value";
  }
  if (value == 0) {
    return text == " 0" ? "" : "zero must be \" 0\"";
  }
  if (text.size() < 2 || text[0] != (value < 0 ? '-' : ' ')) {
    return "wrong sign position";
  }
  const std::string_view body = text.substr(1);
  const std::size_t e = body.find('E');
  int first = 0;  // power of ten of the first digit
  int last = 0;   // power of ten of the last significant digit
  if (e != std::string_view::npos) {
    // d[.ddd]E+xx with no trailing zero and at most 7 digits.
    if (!isDigit(body[0]) || body[0] == '0') {
      return "exponent form must start with a non-zero digit";
    }
    std::size_t fraction = 0;
    if (e > 1) {
      if (body[1] != '.' || (fraction = digitRun(body, 2)) + 2 != e || fraction == 0) {
        return "malformed exponent mantissa";
      }
      if (body[e - 1] == '0') {
        return "trailing zero in the exponent form";
      }
    }
    if (fraction + 1 > 7) {
      return "more than 7 digits";
    }
    if (!readExponent(body, e, first)) {
      return "malformed exponent";
    }
    last = first - static_cast<int>(fraction);
    if (last >= -7 && first <= 6) {
      return "exponent form where the plain form fits";
    }
  } else {
    const std::size_t whole = digitRun(body, 0);
    std::size_t fraction = 0;
    if (whole < body.size()) {
      if (body[whole] != '.' || (fraction = digitRun(body, whole + 1)) == 0 || whole + 1 + fraction != body.size()) {
        return "malformed plain form";
      }
      if (body.back() == '0') {
        return "trailing zero after the point";
      }
    }
    if (whole > 0 && body[0] == '0') {
      return "zero before the point";
    }
    if (whole > 7 || fraction > 7) {
      return "plain form wider than 7 places on a side";
    }
    // Significant digits: from the first non-zero one to the last non-zero one.
    const std::size_t firstNonZero = body.find_first_of("123456789");
    const std::size_t lastNonZero = body.find_last_of("123456789");
    if (firstNonZero == std::string_view::npos) {
      return "no significant digit";
    }
    const auto powerAt = [&](std::size_t pos) {
      return pos < whole ? static_cast<int>(whole - 1 - pos) : -static_cast<int>(pos - whole);
    };
    first = powerAt(firstNonZero);
    last = powerAt(lastNonZero);
    if (first - last + 1 > 7) {
      return "more than 7 significant digits";
    }
  }
  const long double halfUnit = 0.5L * std::pow(10.0L, leadingPower(value) - 6);
  if (!closeEnough(text, value, halfUnit)) {
    return "text is more than half a unit of the 7th digit away";
  }
  return "";
}

// What is wrong with `text` as `value` through `mask`; empty when nothing.
inline std::string maskedTextProblem(std::string_view mask, float value, std::string_view text) {
  const std::size_t point = mask.find('.');
  const int iPos = static_cast<int>(point);
  const int places = static_cast<int>(mask.size() - point - 1);
  if (!std::isfinite(value)) {
    return text == "%" + std::string(nonFiniteText(value)) ? "" : "wrong text for a non-finite value";
  }
  const bool negative = value < 0;
  const int s = negative ? 1 : 0;
  const long double halfPlace = 0.5L * std::pow(10.0L, -places);
  // Reads "[-]digits.places" from `pos` to the end; k counts the digits
  // before the point.
  const auto readFixed = [&](std::size_t pos, int& k) -> std::string {
    if (negative != (pos < text.size() && text[pos] == '-')) {
      return "wrong sign";
    }
    pos += static_cast<std::size_t>(s);
    k = static_cast<int>(digitRun(text, pos));
    const std::size_t dot = pos + static_cast<std::size_t>(k);
    if (k == 0 || dot >= text.size() || text[dot] != '.' ||
        digitRun(text, dot + 1) != static_cast<std::size_t>(places) || dot + 1 + places != text.size()) {
      return "malformed digits";
    }
    if (k > 1 && text[pos] == '0') {
      return "leading zero";
    }
    if (text[pos] == '0') {
      k = 0;
    }
    return "";
  };
  if (text.empty()) {
    return "empty";
  }
  if (text[0] != '%') {
    if (text.size() != mask.size()) {
      return "a fitting value must be exactly as wide as the mask";
    }
    const std::size_t start = text.find_first_not_of(' ');
    int k = 0;
    if (start == std::string_view::npos) {
      return "only blanks";
    }
    if (std::string problem = readFixed(start, k); !problem.empty()) {
      return problem;
    }
    if (k + s > iPos) {
      return "fits form for a value too wide";
    }
    if (k == 0 && k + s < iPos && text[start + static_cast<std::size_t>(s)] != '0') {
      return "missing zero before the point";
    }
    return closeEnough(text, value, halfPlace) ? "" : "not rounded to the places";
  }
  if (text.size() > 1 && text.find('E') == std::string_view::npos) {
    int k = 0;
    if (std::string problem = readFixed(1, k); !problem.empty()) {
      return problem;
    }
    const int excess = k + s - iPos;
    if (excess < 1 || excess > 4) {
      return "digit overflow form outside 1 to 4 positions over";
    }
    return closeEnough(text.substr(1), value, halfPlace) ? "" : "not rounded to the places";
  }
  // "%", the sign position, j digits, the point, the places, E, sign, 2 digits.
  const std::size_t j = static_cast<std::size_t>(iPos - 1);
  const std::size_t places_ = static_cast<std::size_t>(places);
  if (text.size() != 1 + 1 + j + 1 + places_ + 4 || text[1] != (negative ? '-' : ' ') || digitRun(text, 2) != j ||
      text[2] == '0' || text[2 + j] != '.' || digitRun(text, 3 + j) != places_) {
    return "malformed exponent layout";
  }
  int x = 0;
  if (!readExponent(text, 3 + j + places_, x)) {
    return "malformed exponent";
  }
  if (x + static_cast<int>(j) + s - iPos < 5) {
    return "exponent layout for a value less than 5 positions over";
  }
  std::string number(text.substr(1, 2 + j + places_));
  number += 'e';
  number += std::to_string(x);
  const long double halfUnit = 0.5L * std::pow(10.0L, leadingPower(value) - static_cast<int>(j) - places + 1);
  return closeEnough(number, value, halfUnit) ? "" : "exponent layout not within half a unit";
}

}  // namespace quorvel::numbercheck
