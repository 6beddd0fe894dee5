#include "terminal/escape_sequences.h"

#include <array>
#include <optional>

namespace quorvel {

namespace {

using Status = SequenceMatch::Status;

constexpr std::size_t kMaxParameters = 4;

struct Parameters {
  std::array<int, kMaxParameters> values{};
  std::size_t count = 0;
  bool privateMarker = false;  // '<', '=', '>' or '?': mouse reports and replies, never keys

  [[nodiscard]] int at(std::size_t i, int fallback) const { return i < count ? values[i] : fallback; }
};

SequenceMatch ignored(std::size_t length) { return {Status::Ignored, length, {}}; }
SequenceMatch matched(std::size_t length, Key key) { return {Status::Key, length, key}; }

// The key tables. Each names the terminals that send its sequences; a byte
// or number found in none of them is a sequence no key of ours sends.

template <typename From, typename To>
struct Entry {
  From from;
  To to;
};

template <typename From, typename To, std::size_t N>
constexpr std::optional<To> lookUp(const std::array<Entry<From, To>, N>& table, From from) {
  for (const auto& entry : table) {
    if (entry.from == from) {
      return entry.to;
    }
  }
  return std::nullopt;
}

using FinalKey = Entry<unsigned char, NamedKey>;
using NumberKey = Entry<int, NamedKey>;
using FinalCharacter = Entry<unsigned char, unsigned char>;
using FinalModifiers = Entry<unsigned char, Modifiers>;
using ModifierBit = Entry<int, Modifiers>;

// The keys a final letter names in both the CSI and the SS3 forms (xterm,
// tmux, screen, VT100 application mode): ESC [ A, ESC O A, ESC [ 1 ; 5 A.
// Keypad 5 with NumLock off is E there, and G on the Linux console and
// PuTTY.
constexpr std::array kLetterKeys{
    FinalKey{'A', NamedKey::Up},   FinalKey{'B', NamedKey::Down},  FinalKey{'C', NamedKey::Right},
    FinalKey{'D', NamedKey::Left}, FinalKey{'H', NamedKey::Home},  FinalKey{'F', NamedKey::End},
    FinalKey{'P', NamedKey::F1},   FinalKey{'Q', NamedKey::F2},    FinalKey{'R', NamedKey::F3},
    FinalKey{'S', NamedKey::F4},   FinalKey{'E', NamedKey::Begin}, FinalKey{'G', NamedKey::Begin},
};

// rxvt's lower-case arrows: Shift with ESC [, Ctrl with ESC O.
constexpr std::array kRxvtArrows{
    FinalKey{'a', NamedKey::Up},
    FinalKey{'b', NamedKey::Down},
    FinalKey{'c', NamedKey::Right},
    FinalKey{'d', NamedKey::Left},
};

// The VT220 numbered keys, ESC [ n ~ (xterm, tmux, rxvt, the Linux console).
// The gaps (9, 10, 16, 22, 27, 30) are sent by no key. F13 to F20 come from
// VT220 and rxvt keyboards and the Linux console; 29 is also the PC Menu key.
constexpr std::array kNumberedKeys{
    NumberKey{1, NamedKey::Home},   NumberKey{7, NamedKey::Home},     NumberKey{2, NamedKey::Insert},
    NumberKey{3, NamedKey::Delete}, NumberKey{4, NamedKey::End},      NumberKey{8, NamedKey::End},
    NumberKey{5, NamedKey::PageUp}, NumberKey{6, NamedKey::PageDown}, NumberKey{11, NamedKey::F1},
    NumberKey{12, NamedKey::F2},    NumberKey{13, NamedKey::F3},      NumberKey{14, NamedKey::F4},
    NumberKey{15, NamedKey::F5},    NumberKey{17, NamedKey::F6},      NumberKey{18, NamedKey::F7},
    NumberKey{19, NamedKey::F8},    NumberKey{20, NamedKey::F9},      NumberKey{21, NamedKey::F10},
    NumberKey{23, NamedKey::F11},   NumberKey{24, NamedKey::F12},     NumberKey{25, NamedKey::F13},
    NumberKey{26, NamedKey::F14},   NumberKey{28, NamedKey::F15},     NumberKey{29, NamedKey::F16},
    NumberKey{31, NamedKey::F17},   NumberKey{32, NamedKey::F18},     NumberKey{33, NamedKey::F19},
    NumberKey{34, NamedKey::F20},
};

// The final bytes of the numbered keys and the modifiers each adds: '~'
// everywhere, and rxvt's ^ Ctrl, @ Ctrl+Shift, $ Shift.
constexpr std::array kNumberedKeyFinals{
    FinalModifiers{'~', kNoModifier},
    FinalModifiers{'^', kCtrl},
    FinalModifiers{'@', static_cast<Modifiers>(kCtrl | kShift)},
    FinalModifiers{'$', kShift},
};

// The Linux console's F1 to F5 after ESC [ [.
constexpr std::array kLinuxFunctionKeys{
    FinalKey{'A', NamedKey::F1}, FinalKey{'B', NamedKey::F2}, FinalKey{'C', NamedKey::F3},
    FinalKey{'D', NamedKey::F4}, FinalKey{'E', NamedKey::F5},
};

// The application keypad in SS3 form (xterm, VT100): the characters its
// keys give.
constexpr std::array kKeypadCharacters{
    FinalCharacter{'p', '0'}, FinalCharacter{'q', '1'}, FinalCharacter{'r', '2'},         FinalCharacter{'s', '3'},
    FinalCharacter{'t', '4'}, FinalCharacter{'u', '5'}, FinalCharacter{'v', '6'},         FinalCharacter{'w', '7'},
    FinalCharacter{'x', '8'}, FinalCharacter{'y', '9'}, FinalCharacter{'M', Key::kEnter}, FinalCharacter{'X', '='},
    FinalCharacter{'j', '*'}, FinalCharacter{'k', '+'}, FinalCharacter{'l', ','},         FinalCharacter{'m', '-'},
    FinalCharacter{'n', '.'}, FinalCharacter{'o', '/'},
};

// The modifier parameter of xterm's forms is 1 + a sum of these bits; Meta
// counts as Alt.
constexpr std::array kXtermModifierBits{
    ModifierBit{1, kShift},
    ModifierBit{2, kAlt},
    ModifierBit{4, kCtrl},
    ModifierBit{8, kAlt},
};

Modifiers xtermModifiers(int parameter) {
  const int bits = parameter > 1 ? parameter - 1 : 0;
  Modifiers mask = kNoModifier;
  for (const auto& [bit, modifier] : kXtermModifierBits) {
    if ((bits & bit) != 0) {
      mask = static_cast<Modifiers>(mask | modifier);
    }
  }
  return mask;
}

// The decimal parameters from `start` on, up to the first byte that is not
// a digit or a separator; returns where they end.
std::size_t readParameters(std::string_view bytes, std::size_t start, Parameters& parameters) {
  std::size_t i = start;
  bool inNumber = false;
  for (; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b >= '0' && b <= '9') {
      if (parameters.count < kMaxParameters) {
        if (!inNumber) {
          parameters.values[parameters.count] = 0;
        }
        int& value = parameters.values[parameters.count];
        value = value > 9999 ? value : value * 10 + (b - '0');
      }
      inNumber = true;
    } else if (b == ';' || b == ':') {
      ++parameters.count;
      inNumber = false;
    } else if (b >= 0x3C && b <= 0x3F) {
      parameters.privateMarker = true;
    } else {
      break;
    }
  }
  if (inNumber || (i > start && (bytes[i - 1] == ';' || bytes[i - 1] == ':'))) {
    ++parameters.count;
  }
  if (parameters.count > kMaxParameters) {
    parameters.count = kMaxParameters;
  }
  return i;
}

// After ESC [ [ (the Linux console): F1 to F5 as A to E.
SequenceMatch matchLinuxFunctionKey(std::string_view bytes) {
  if (bytes.size() < 4) {
    return {};
  }
  const auto final = static_cast<unsigned char>(bytes[3]);
  if (const auto name = lookUp(kLinuxFunctionKeys, final)) {
    return matched(4, Key::named(*name));
  }
  // Anything else: drop ESC [ [ alone when the byte is no letter, so that it
  // is read afresh.
  return ignored(isSequenceFinalByte(final) ? 4 : 3);
}

// Finds the end of a parameter run that began at `start`: the index of the
// final byte, or nullopt with `result` set.
std::optional<std::size_t> findFinal(std::string_view bytes, std::size_t start, SequenceMatch& result) {
  for (std::size_t i = start; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (i >= kLongestSequence) {
      result = ignored(i);
      return std::nullopt;
    }
    // rxvt ends Shift forms of the numbered keys with '$', otherwise an
    // intermediate byte.
    if (isSequenceFinalByte(b) || (b == '$' && i > start)) {
      return i;
    }
    if (!isSequenceParameterByte(b)) {
      // A control or a non-ASCII byte inside the sequence: it is broken off;
      // the byte is read afresh.
      result = ignored(i);
      return std::nullopt;
    }
  }
  result = {};
  return std::nullopt;
}

// After ESC [ (xterm, VT220, rxvt, tmux/screen, the Linux console).
SequenceMatch matchCsi(std::string_view bytes) {
  if (bytes.size() < 3) {
    return {};
  }
  if (bytes[2] == '[') {
    return matchLinuxFunctionKey(bytes);
  }
  SequenceMatch result;
  const auto finalAt = findFinal(bytes, 2, result);
  if (!finalAt) {
    return result;
  }
  const std::size_t length = *finalAt + 1;
  Parameters parameters;
  const std::size_t parametersEnd = readParameters(bytes, 2, parameters);
  if (parametersEnd != *finalAt || parameters.privateMarker) {
    return ignored(length);  // intermediates, or a report: no key sends these
  }
  const auto final = static_cast<unsigned char>(bytes[*finalAt]);
  const int modifier = parameters.at(1, 1);
  if (const auto name = lookUp(kLetterKeys, final)) {
    return matched(length, Key::named(*name).withModifiers(xtermModifiers(modifier)));
  }
  if (const auto name = lookUp(kRxvtArrows, final)) {
    return matched(length, Key::named(*name).withModifiers(kShift));
  }
  if (final == 'Z') {
    return matched(length, Key::character(Key::kTab).withModifiers(kShift));  // Shift+Tab
  }
  if (const auto finalModifiers = lookUp(kNumberedKeyFinals, final)) {
    const auto name = lookUp(kNumberedKeys, parameters.at(0, 0));
    if (!name) {
      return ignored(length);
    }
    return matched(length, Key::named(*name).withModifiers(xtermModifiers(modifier)).withModifiers(*finalModifiers));
  }
  return ignored(length);
}

// After ESC O (xterm and VT100 application modes, rxvt).
SequenceMatch matchSs3(std::string_view bytes) {
  SequenceMatch result;
  const auto finalAt = findFinal(bytes, 2, result);
  if (!finalAt) {
    return result;
  }
  const std::size_t length = *finalAt + 1;
  Parameters parameters;
  const std::size_t parametersEnd = readParameters(bytes, 2, parameters);
  if (parametersEnd != *finalAt || parameters.privateMarker) {
    return ignored(length);
  }
  const auto final = static_cast<unsigned char>(bytes[*finalAt]);
  // Old xterms put the modifier alone here: ESC O 5 P.
  const int modifier = parameters.count == 1 ? parameters.at(0, 1) : parameters.at(1, 1);
  if (const auto name = lookUp(kLetterKeys, final)) {
    return matched(length, Key::named(*name).withModifiers(xtermModifiers(modifier)));
  }
  if (const auto name = lookUp(kRxvtArrows, final)) {
    return matched(length, Key::named(*name).withModifiers(kCtrl));
  }
  if (const auto character = lookUp(kKeypadCharacters, final)) {
    return matched(length, Key::character(*character));
  }
  return ignored(length);
}

}  // namespace

SequenceMatch matchSequence(std::string_view bytes) {
  if (bytes.size() < 2) {
    return {};
  }
  return bytes[1] == 'O' ? matchSs3(bytes) : matchCsi(bytes);
}

}  // namespace quorvel
