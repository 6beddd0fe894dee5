#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "console/key.h"

// Readable names for the cases of parameterised tests, which GoogleTest
// allows only letters, digits and underscores in, so that one case can be
// picked out with --gtest_filter.

namespace quorvel::testing {

// A text as a name: letters and digits kept, a blank as "_", the "--" of an
// option dropped, the signs spelled out ("-5m" is "Minus5m", "24.38" is
// "24Point38", "0,1" is "0And1") and any other byte as its code ("x09");
// past 40 characters, its start and its length.
inline std::string nameOf(std::string_view text) {
  if (text.empty()) {
    return "Empty";
  }
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  std::string name;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    const bool wordStart = i == 0 || text[i - 1] == ' ';
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c)) {
      name += c;
    } else if (c == ' ' || c == '_' || c == '/') {
      name += '_';
    } else if (c == '-' && wordStart && next == '-') {
      ++i;  // an option's "--"
    } else if (c == '-') {
      name += "Minus";
    } else if (c == '+') {
      name += "Plus";
    } else if (c == '.' && (isDigit(next) || (i > 0 && isDigit(text[i - 1])))) {
      name += "Point";
    } else if (c == '.') {
      name += '_';
    } else if (c == ',') {
      name += "And";
    } else if (c == '=') {
      name += "Is";
    } else if (c == '&') {
      name += "Amp";
    } else {
      char spelled[4];
      std::snprintf(spelled, sizeof spelled, "x%02X", static_cast<unsigned char>(c));
      name += spelled;
    }
  }
  if (name.empty()) {
    return "Empty";
  }
  // A long text keeps its start and says how long it was.
  constexpr std::size_t kLongest = 40;
  if (name.size() > kLongest) {
    name = name.substr(0, kLongest - 10) + "_Of" + std::to_string(text.size()) + "Bytes";
  }
  return name;
}

// A number as a name, to 9 significant digits ("Minus0Point5", "1ePlus11").
inline std::string nameOf(long double value) {
  if (std::isnan(value)) {
    return std::signbit(value) ? "MinusNaN" : "NaN";
  }
  if (std::isinf(value)) {
    return value < 0 ? "MinusInf" : "Inf";
  }
  char text[64];
  std::snprintf(text, sizeof text, "%.9Lg", value);
  std::string name = nameOf(std::string_view(text));
  if (value == 0 && std::signbit(value)) {
    name = "Minus" + name;
  }
  return name;
}

// A key as a name: "Q", "Enter", "Code0xE6", "F1", "CtrlLeft".
inline std::string nameOf(const Key& key) {
  switch (key.kind) {
    case Key::Kind::Unmappable:
      return "Unmappable";
    case Key::Kind::EndOfInput:
      return "EndOfInput";
    case Key::Kind::Named: {
      static constexpr const char* kNames[] = {"None",     "Up",     "Down",   "Left", "Right", "Home", "End", "PageUp",
                                               "PageDown", "Insert", "Delete", "F1",   "F2",    "F3",   "F4",  "F5",
                                               "F6",       "F7",     "F8",     "F9",   "F10",   "F11",  "F12", "Begin",
                                               "F13",      "F14",    "F15",    "F16",  "F17",   "F18",  "F19", "F20"};
      std::string name = kNames[static_cast<int>(key.name)];
      return std::string(key.ctrl ? "Ctrl" : "") + (key.alt ? "Alt" : "") + (key.shift ? "Shift" : "") + name;
    }
    case Key::Kind::Character:
      break;
  }
  std::string name = key.alt ? "Alt" : "";
  switch (key.ch) {
    case Key::kEnter:
      return name + "Enter";
    case Key::kEscape:
      return name + "Esc";
    case Key::kBackspace:
      return name + "Backspace";
    case Key::kTab:
      return name + "Tab";
    case ' ':
      return name + "Space";
    default:
      break;
  }
  const bool plain =
      (key.ch >= 'a' && key.ch <= 'z') || (key.ch >= 'A' && key.ch <= 'Z') || (key.ch >= '0' && key.ch <= '9');
  if (plain) {
    return name + static_cast<char>(key.ch);
  }
  char spelled[16];
  std::snprintf(spelled, sizeof spelled, "Code0x%02X", key.ch);
  return name + spelled;
}

}  // namespace quorvel::testing
