#pragma once

#include <cstdint>

// A key press as the terminal layer decodes it. Characters are code page 437
// codes: the console model holds code page 437 text throughout.

namespace quorvel {

// The modifier keys held with a key, as bits of one mask.
using Modifiers = std::uint8_t;
inline constexpr Modifiers kNoModifier = 0;
inline constexpr Modifiers kShift = 1 << 0;
inline constexpr Modifiers kAlt = 1 << 1;
inline constexpr Modifiers kCtrl = 1 << 2;

enum class NamedKey : std::uint8_t {
  None,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  // Keys that give no character and have no job of their own here, which
  // read as code 0 like the ones above.
  Begin,  // keypad 5 with NumLock off
  F13,
  F14,
  F15,
  F16,  // also Menu on PC keyboards
  F17,
  F18,
  F19,
  F20,
};

struct Key {
  enum class Kind : std::uint8_t {
    Character,   // ch holds the code page 437 code
    Named,       // name holds the key
    Unmappable,  // a typed character that code page 437 does not have
    EndOfInput,  // no key will ever come: the input has ended
  };

  Kind kind = Kind::Character;
  unsigned char ch = 0;
  NamedKey name = NamedKey::None;
  bool ctrl = false;
  bool alt = false;
  bool shift = false;

  static constexpr unsigned char kEnter = 13;
  static constexpr unsigned char kEscape = 27;
  static constexpr unsigned char kBackspace = 8;
  static constexpr unsigned char kTab = 9;
  static constexpr unsigned char kCtrlC = 3;
  static constexpr unsigned char kCtrlZ = 26;

  static constexpr Key character(unsigned char c) { return Key{Kind::Character, c}; }
  static constexpr Key named(NamedKey n, bool ctrlDown = false, bool altDown = false, bool shiftDown = false) {
    return Key{Kind::Named, 0, n, ctrlDown, altDown, shiftDown};
  }
  static constexpr Key alted(unsigned char c) { return Key{Kind::Character, c, NamedKey::None, false, true}; }
  // This key with the modifiers of `mask` held as well.
  [[nodiscard]] constexpr Key withModifiers(Modifiers mask) const {
    Key key = *this;
    key.shift = key.shift || (mask & kShift) != 0;
    key.alt = key.alt || (mask & kAlt) != 0;
    key.ctrl = key.ctrl || (mask & kCtrl) != 0;
    return key;
  }

  static constexpr Key unmappable() { return Key{Kind::Unmappable}; }
  static constexpr Key endOfInput() { return Key{Kind::EndOfInput}; }

  friend constexpr bool operator==(const Key&, const Key&) = default;
};

}  // namespace quorvel
