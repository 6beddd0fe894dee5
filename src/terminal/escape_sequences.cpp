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

// The modifier parameter of xterm's forms: 1 + (Shift 1, Alt 2, Ctrl 4,
// Meta 8), Meta counted as Alt.
Key withModifier(Key key, int parameter) {
  const int bits = parameter > 1 ? parameter - 1 : 0;
  key.shift = key.shift || (bits & 1) != 0;
  key.alt = key.alt || (bits & 10) != 0;
  key.ctrl = key.ctrl || (bits & 4) != 0;
  return key;
}

// The keys a final letter names in both the CSI and the SS3 forms (xterm,
// tmux, screen, VT100 application mode).
std::optional<NamedKey> letterKey(unsigned char final) {
  switch (final) {
    case 'A':
      return NamedKey::Up;
    case 'B':
      return NamedKey::Down;
    case 'C':
      return NamedKey::Right;
    case 'D':
      return NamedKey::Left;
    case 'H':
      return NamedKey::Home;
    case 'F':
      return NamedKey::End;
    case 'P':
      return NamedKey::F1;
    case 'Q':
      return NamedKey::F2;
    case 'R':
      return NamedKey::F3;
    case 'S':
      return NamedKey::F4;
    default:
      return std::nullopt;
  }
}

// rxvt's lower-case arrows: Shift with ESC [, Ctrl with ESC O.
std::optional<NamedKey> rxvtArrow(unsigned char final) {
  switch (final) {
    case 'a':
      return NamedKey::Up;
    case 'b':
      return NamedKey::Down;
    case 'c':
      return NamedKey::Right;
    case 'd':
      return NamedKey::Left;
    default:
      return std::nullopt;
  }
}

// The VT220 numbered keys, ESC [ n ~ (xterm, tmux, rxvt, the Linux console).
std::optional<NamedKey> tildeKey(int number) {
  switch (number) {
    case 1:
    case 7:
      return NamedKey::Home;
    case 2:
      return NamedKey::Insert;
    case 3:
      return NamedKey::Delete;
    case 4:
    case 8:
      return NamedKey::End;
    case 5:
      return NamedKey::PageUp;
    case 6:
      return NamedKey::PageDown;
    case 11:
      return NamedKey::F1;
    case 12:
      return NamedKey::F2;
    case 13:
      return NamedKey::F3;
    case 14:
      return NamedKey::F4;
    case 15:
      return NamedKey::F5;
    case 17:
      return NamedKey::F6;
    case 18:
      return NamedKey::F7;
    case 19:
      return NamedKey::F8;
    case 20:
      return NamedKey::F9;
    case 21:
      return NamedKey::F10;
    case 23:
      return NamedKey::F11;
    case 24:
      return NamedKey::F12;
    default:
      return std::nullopt;
  }
}

// The application keypad in SS3 form (xterm, VT100): the characters its
// keys give.
std::optional<unsigned char> keypadCharacter(unsigned char final) {
  if (final >= 'p' && final <= 'y') {
    return static_cast<unsigned char>('0' + (final - 'p'));
  }
  switch (final) {
    case 'M':
      return Key::kEnter;
    case 'X':
      return '=';
    case 'j':
      return '*';
    case 'k':
      return '+';
    case 'l':
      return ',';
    case 'm':
      return '-';
    case 'n':
      return '.';
    case 'o':
      return '/';
    default:
      return std::nullopt;
  }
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
  if (final >= 'A' && final <= 'E') {
    return matched(4, Key::named(static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + (final - 'A'))));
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
  if (const auto name = letterKey(final)) {
    return matched(length, withModifier(Key::named(*name), modifier));
  }
  if (const auto name = rxvtArrow(final)) {
    return matched(length, Key::named(*name, false, false, true));
  }
  if (final == 'Z') {
    Key backTab = Key::character(Key::kTab);
    backTab.shift = true;
    return matched(length, backTab);
  }
  if (final == '~' || final == '^' || final == '@' || final == '$') {
    const auto name = tildeKey(parameters.at(0, 0));
    if (!name) {
      return ignored(length);
    }
    Key key = withModifier(Key::named(*name), modifier);
    // rxvt's modifier finals: ^ Ctrl, @ Ctrl+Shift, $ Shift.
    key.ctrl = key.ctrl || final == '^' || final == '@';
    key.shift = key.shift || final == '@' || final == '$';
    return matched(length, key);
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
  if (const auto name = letterKey(final)) {
    return matched(length, withModifier(Key::named(*name), modifier));
  }
  if (const auto name = rxvtArrow(final)) {
    return matched(length, Key::named(*name, true));
  }
  if (const auto character = keypadCharacter(final)) {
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
