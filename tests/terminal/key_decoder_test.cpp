/*
 * Feeds byte strings to a KeyDecoder and checks the keys that come out, with no real terminal and
 * no sleeping. Each table row holds the bytes and the expected keys; decode plays the bytes
 * through a fresh decoder, stands in for the passing of the Esc wait, and then ends the input.
 * Both key lists become text before they are compared, so a failure shows readable keys. The same
 * helper runs under Terminal and Pipe timing, which read an Esc differently. The last tests drive
 * a decoder by hand to see the wait itself.
 */
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel {
namespace {

using Timing = KeyDecoder::Timing;

// Two keys count as equal in the tables when these texts are equal, so whatever is to be checked
// must show here: the kind, the character or name, and the modifiers.
std::string describe(const Key& key) {
  std::string text;
  switch (key.kind) {
    case Key::Kind::Character:
      // As a number, so that control characters and codes above 127 stay legible: Enter is "char
      // 13".
      text = "char " + std::to_string(key.ch);
      break;
    case Key::Kind::Named:
      text = "named " + std::to_string(static_cast<int>(key.name));
      break;
    case Key::Kind::Unmappable:
      text = "unmappable";
      break;
    case Key::Kind::EndOfInput:
      text = "end";
      break;
  }
  // Appended in one fixed order for each kind of key, so a shifted Tab reads "char 9 shift" and an
  // unexpected modifier on an unmappable key shows too.
  return text + (key.ctrl ? " ctrl" : "") + (key.alt ? " alt" : "") + (key.shift ? " shift" : "");
}

std::vector<std::string> describeAll(const std::vector<Key>& keys) {
  std::vector<std::string> texts;
  for (const Key& key : keys) {
    texts.push_back(describe(key));
  }
  return texts;
}

// Feeds the bytes one burst at a time (as a terminal delivers them) and
// collects keys; after each burst the Esc wait passes, then the input ends.
std::vector<Key> decode(const std::vector<std::string>& bursts, Timing timing,
                        InputEncoding encoding = InputEncoding::Utf8) {
  // One decoder serves all bursts of a case, so an unfinished sequence or character carries over
  // from one burst to the next.
  KeyDecoder decoder(timing, encoding);
  std::vector<Key> keys;
  for (const std::string& burst : bursts) {
    decoder.push(burst);
    // Drains the decoder before asking for the Esc wait: only what is left after the last complete
    // key can be waiting for more bytes.
    while (auto key = decoder.next()) {
      keys.push_back(*key);
    }
    // Under Terminal timing this separates an Esc from a later burst: {esc, "a"} gives Esc and
    // then a. A Pipe decoder asks for no wait, so {esc, "[", "D"} stays together and gives one
    // Left.
    if (decoder.escapeWait()) {
      decoder.waitExpired();
      while (auto key = decoder.next()) {
        keys.push_back(*key);
      }
    }
  }
  // Releases what the decoder still holds back, such as the last Esc of a script.
  decoder.endOfInput();
  // Once the input has ended, next() returns EndOfInput again and again, so the loop must stop at
  // that kind; waiting for an empty result, as above, would not end. The end itself is left out of
  // the result, and the tables don't list it.
  for (auto key = decoder.next(); key && key->kind != Key::Kind::EndOfInput; key = decoder.next()) {
    keys.push_back(*key);
  }
  return keys;
}

// The flags of Key::named come in the order ctrl, alt, shift.
Key ctrl(NamedKey name) { return Key::named(name, true); }
// Works on its own copy and sets shift on a key of whatever kind, such as the Tab character that
// BackTab expects.
Key shifted(Key key) {
  key.shift = true;
  return key;
}

// One row of a table. The name becomes part of the test's name, so it must be unique within its
// suite and hold only letters and digits. Each burst is one push to the decoder, so where the
// bytes are split is part of the case.
struct DecoderCase {
  const char* name;
  std::vector<std::string> bursts;
  std::vector<Key> keys;
};

// Found by GoogleTest through the argument's namespace; without it a failure would print the
// parameter as raw bytes of the struct.
void PrintTo(const DecoderCase& c, std::ostream* out) { *out << c.name; }

class TerminalBytes : public ::testing::TestWithParam<DecoderCase> {};

TEST_P(TerminalBytes, DecodeToTheseKeys) {
  EXPECT_EQ(describeAll(decode(GetParam().bursts, Timing::Terminal)), describeAll(GetParam().keys));
}

// A std::string, so that + joins it to the literals. It also keeps the escape code apart from what
// follows: in one literal, a hex digit after \x1b would be read as part of the code.
const std::string esc = "\x1b";

// The number after the semicolon is 1 plus a sum of shift 1, alt 2, ctrl 4 and meta 8. So 5 is
// ctrl, 7 is 1+2+4, ctrl with alt, and 10 is 1+1+8, shift with meta, which is expected as alt. The
// application keypad's final letter is the character plus 0x40: p (0x70) is 0 (0x30), and M (0x4d)
// is Enter (13). The é after an Esc arrives as two bytes but is one key, 0x82 in code page 437.
INSTANTIATE_TEST_SUITE_P(
    FromXterm, TerminalBytes,
    ::testing::Values(
        DecoderCase{"CursorKeysInNormalMode",
                    {esc + "[A", esc + "[B", esc + "[C", esc + "[D"},
                    {Key::named(NamedKey::Up), Key::named(NamedKey::Down), Key::named(NamedKey::Right),
                     Key::named(NamedKey::Left)}},
        DecoderCase{"CursorKeysInApplicationMode",
                    {esc + "OA", esc + "OD"},
                    {Key::named(NamedKey::Up), Key::named(NamedKey::Left)}},
        DecoderCase{"HomeAndEndInBothModes",
                    {esc + "[H", esc + "[F", esc + "OH", esc + "OF"},
                    {Key::named(NamedKey::Home), Key::named(NamedKey::End), Key::named(NamedKey::Home),
                     Key::named(NamedKey::End)}},
        DecoderCase{"ModifiedCursorKeys",
                    {esc + "[1;5D", esc + "[1;3C", esc + "[1;2A", esc + "[1;7B"},
                    {ctrl(NamedKey::Left), Key::named(NamedKey::Right, false, true),
                     Key::named(NamedKey::Up, false, false, true), Key::named(NamedKey::Down, true, true)}},
        DecoderCase{
            "FunctionKeys",
            {esc + "OP", esc + "OS", esc + "[15~", esc + "[17~", esc + "[21~", esc + "[23~", esc + "[24~"},
            {Key::named(NamedKey::F1), Key::named(NamedKey::F4), Key::named(NamedKey::F5), Key::named(NamedKey::F6),
             Key::named(NamedKey::F10), Key::named(NamedKey::F11), Key::named(NamedKey::F12)}},
        DecoderCase{"ModifiedFunctionKeys",
                    {esc + "[1;5P", esc + "[15;5~", esc + "O5P"},
                    {ctrl(NamedKey::F1), ctrl(NamedKey::F5), ctrl(NamedKey::F1)}},
        DecoderCase{"MetaCountsAsAlt",
                    {esc + "[1;9D", esc + "[3;10~"},
                    {Key::named(NamedKey::Left, false, true), Key::named(NamedKey::Delete, false, true, true)}},
        DecoderCase{"KeypadInApplicationMode",
                    {esc + "Op", esc + "Oy", esc + "OM", esc + "Ok"},
                    {Key::character('0'), Key::character('9'), Key::character(13), Key::character('+')}},
        DecoderCase{"BackTab", {esc + "[Z"}, {shifted(Key::character(9))}},
        DecoderCase{"AltWithALetterIsOneKey", {esc + "x", esc + "Q"}, {Key::alted('x'), Key::alted('Q')}},
        DecoderCase{"AltWithANonAsciiLetter", {esc + "\xc3\xa9"}, {Key::alted(0x82)}}),
    [](const auto& info) { return std::string(info.param.name); });

// Both 0x7f and 0x08 must come out as character 8. The Esc cases depend on the bursts: an Esc and
// a letter in one burst are Alt with that letter, as in the table above, but with the wait passing
// between them they are two keys.
INSTANTIATE_TEST_SUITE_P(
    FromTmux, TerminalBytes,
    ::testing::Values(
        DecoderCase{
            "HomeAndEndAsVt220", {esc + "[1~", esc + "[4~"}, {Key::named(NamedKey::Home), Key::named(NamedKey::End)}},
        DecoderCase{"CtrlLeftAndRight", {esc + "[1;5D", esc + "[1;5C"}, {ctrl(NamedKey::Left), ctrl(NamedKey::Right)}},
        DecoderCase{"CtrlHomeAndEnd", {esc + "[1;5H", esc + "[1;5F"}, {ctrl(NamedKey::Home), ctrl(NamedKey::End)}},
        DecoderCase{"InsertDeletePages",
                    {esc + "[2~", esc + "[3~", esc + "[5~", esc + "[6~"},
                    {Key::named(NamedKey::Insert), Key::named(NamedKey::Delete), Key::named(NamedKey::PageUp),
                     Key::named(NamedKey::PageDown)}},
        DecoderCase{"BackspaceEnterTabCtrlC",
                    {"\x7f", "\r", "\t", "\x03"},
                    {Key::character(8), Key::character(13), Key::character(9), Key::character(3)}},
        DecoderCase{"BackspaceAsEight", {"\x08"}, {Key::character(8)}},
        DecoderCase{"CtrlZIsAKey", {"\x1a"}, {Key::character(26)}},
        DecoderCase{"LoneEscapeAfterTheWait", {esc}, {Key::character(27)}},
        DecoderCase{"TwoEscapesAreTwoKeys", {esc + esc}, {Key::character(27), Key::character(27)}},
        DecoderCase{"EscapeThenAKeyLater", {esc, "a"}, {Key::character(27), Key::character('a')}},
        DecoderCase{"KeysInOneBurst",
                    {"80f" + esc + "[D\r"},
                    {Key::character('8'), Key::character('0'), Key::character('f'), Key::named(NamedKey::Left),
                     Key::character(13)}}),
    [](const auto& info) { return std::string(info.param.name); });

// The numbers of the function keys have gaps, so a key can't be had by one subtraction: 25 and 26
// are F13 and F14, 28 and 29 are F15 and F16, and 31 is F17. In the rxvt forms the final character
// carries the modifier: ^ is ctrl, $ is shift and @ is both.
INSTANTIATE_TEST_SUITE_P(
    FromOtherTerminals, TerminalBytes,
    ::testing::Values(
        DecoderCase{
            "LinuxConsoleF1ToF5", {esc + "[[A", esc + "[[E"}, {Key::named(NamedKey::F1), Key::named(NamedKey::F5)}},
        DecoderCase{"Vt220HomeAndEndAsSevenAndEight",
                    {esc + "[7~", esc + "[8~"},
                    {Key::named(NamedKey::Home), Key::named(NamedKey::End)}},
        DecoderCase{"RxvtCtrlArrows", {esc + "Od", esc + "Oc"}, {ctrl(NamedKey::Left), ctrl(NamedKey::Right)}},
        DecoderCase{"RxvtShiftArrows", {esc + "[a"}, {Key::named(NamedKey::Up, false, false, true)}},
        DecoderCase{"RxvtModifierFinals",
                    {esc + "[5^", esc + "[2$", esc + "[7@"},
                    {ctrl(NamedKey::PageUp), Key::named(NamedKey::Insert, false, false, true),
                     Key::named(NamedKey::Home, true, false, true)}},
        DecoderCase{"Vt220FunctionKeys",
                    {esc + "[11~", esc + "[14~", esc + "[18~"},
                    {Key::named(NamedKey::F1), Key::named(NamedKey::F4), Key::named(NamedKey::F7)}},
        DecoderCase{
            "Vt220F13ToF20AndMenu",
            {esc + "[25~", esc + "[26~", esc + "[28~", esc + "[29~", esc + "[31~", esc + "[34~", esc + "[25;2~"},
            {Key::named(NamedKey::F13), Key::named(NamedKey::F14), Key::named(NamedKey::F15), Key::named(NamedKey::F16),
             Key::named(NamedKey::F17), Key::named(NamedKey::F20), shifted(Key::named(NamedKey::F13))}},
        DecoderCase{"KeypadFiveWithoutNumLock",
                    {esc + "[E", esc + "OE", esc + "[1;5E", esc + "[1;2E", esc + "[G"},
                    {Key::named(NamedKey::Begin), Key::named(NamedKey::Begin), ctrl(NamedKey::Begin),
                     shifted(Key::named(NamedKey::Begin)), Key::named(NamedKey::Begin)}}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain key after most of the bad bytes shows that the decoder finds its place again and neither
// swallows the next key nor leaks part of the sequence as keys. Invalid UTF-8 gives one unmappable
// key for each byte, so \xe0\x80\xaf gives three. The literal before "a" is split because a is a
// hex digit and would join \x80; the NUL case passes a length because a C string would end at the
// NUL.
INSTANTIATE_TEST_SUITE_P(
    Garbage, TerminalBytes,
    ::testing::Values(
        DecoderCase{"UnknownSequenceGivesNoKey", {esc + "[99~x"}, {Key::character('x')}},
        DecoderCase{"NumberNoKeySendsGivesNoKey",
                    {esc + "[16~" + esc + "[27~" + esc + "[30~" + esc + "[35~x"},
                    {Key::character('x')}},
        DecoderCase{"PasteMarksGiveNoKey", {esc + "[200~y" + esc + "[201~"}, {Key::character('y')}},
        DecoderCase{"MouseReportGivesNoKey", {esc + "[<0;10;5Mx"}, {Key::character('x')}},
        DecoderCase{
            "OverlongSequenceIsDroppedWhole", {esc + "[" + std::string(200, '1') + "~y"}, {Key::character('y')}},
        DecoderCase{"ControlInsideASequenceBreaksIt", {esc + "[1\rz"}, {Key::character(13), Key::character('z')}},
        DecoderCase{"CutOffSequenceIsDropped", {esc + "[1;5", "q"}, {Key::character('q')}},
        DecoderCase{"EscapeBracketAloneIsAltBracket", {esc + "["}, {Key::alted('[')}},
        DecoderCase{"NulIsUnmappable", {std::string("\0a", 2)}, {Key::unmappable(), Key::character('a')}},
        DecoderCase{"InvalidUtf8IsUnmappable",
                    {"\xff\xc0\x80"
                     "a"},
                    {Key::unmappable(), Key::unmappable(), Key::unmappable(), Key::character('a')}},
        DecoderCase{"OverlongUtf8IsUnmappable",
                    {"\xe0\x80\xafz"},
                    {Key::unmappable(), Key::unmappable(), Key::unmappable(), Key::character('z')}},
        DecoderCase{"TruncatedUtf8IsUnmappable", {"\xc3", "a"}, {Key::unmappable(), Key::character('a')}},
        DecoderCase{
            "SurrogateIsUnmappable", {"\xed\xa0\x80"}, {Key::unmappable(), Key::unmappable(), Key::unmappable()}}),
    [](const auto& info) { return std::string(info.param.name); });

// Bytes that make up exactly one key, read in the given encoding.
struct CharacterCase {
  const char* name;
  std::string bytes;
  InputEncoding encoding;
  Key key;
};

void PrintTo(const CharacterCase& c, std::ostream* out) { *out << c.name; }

class TypedCharacters : public ::testing::TestWithParam<CharacterCase> {};

// The whole list is compared, so a character of several bytes that came out as several keys would
// fail.
TEST_P(TypedCharacters, BecomeCodePage437) {
  EXPECT_EQ(describeAll(decode({GetParam().bytes}, Timing::Terminal, GetParam().encoding)),
            describeAll({GetParam().key}));
}

// One character must give the same code from either encoding: the degree sign is \xc2\xb0 in UTF-8
// and \xb0 in Latin-1, and 0xF8 from both. A valid character that code page 437 lacks, such as the
// euro sign or thorn, gives an unmappable key and is not dropped.
INSTANTIATE_TEST_SUITE_P(
    Locales, TypedCharacters,
    ::testing::Values(CharacterCase{"DegreeInUtf8", "\xc2\xb0", InputEncoding::Utf8, Key::character(0xF8)},
                      CharacterCase{"MicroInUtf8", "\xc2\xb5", InputEncoding::Utf8, Key::character(0xE6)},
                      CharacterCase{"BoxDrawingInUtf8", "\xe2\x95\x94", InputEncoding::Utf8, Key::character(0xC9)},
                      CharacterCase{"EuroSignIsUnmappable", "\xe2\x82\xac", InputEncoding::Utf8, Key::unmappable()},
                      CharacterCase{"EmojiIsUnmappable", "\xf0\x9f\x98\x80", InputEncoding::Utf8, Key::unmappable()},
                      CharacterCase{"DegreeInLatin1", "\xb0", InputEncoding::Latin1, Key::character(0xF8)},
                      CharacterCase{"UmlautInLatin1", "\xfc", InputEncoding::Latin1, Key::character(0x81)},
                      CharacterCase{"ThornInLatin1IsUnmappable", "\xfe", InputEncoding::Latin1, Key::unmappable()},
                      CharacterCase{"C1ControlInLatin1IsUnmappable", "\x85", InputEncoding::Latin1, Key::unmappable()}),
    [](const auto& info) { return std::string(info.param.name); });

class PipeBytes : public ::testing::TestWithParam<DecoderCase> {};

TEST_P(PipeBytes, DecodeByContentAlone) {
  EXPECT_EQ(describeAll(decode(GetParam().bursts, Timing::Pipe)), describeAll(GetParam().keys));
}

// A script has no timing to tell Alt from Esc, so Esc before a letter is two keys, while a known
// sequence is still one. A line feed right after a carriage return adds no second Enter:
// "\r\n\r\n" is two. Esc and [ at the end come out as two keys, where a terminal gives Alt+[.
INSTANTIATE_TEST_SUITE_P(
    Scripts, PipeBytes,
    ::testing::Values(
        DecoderCase{"LineFeedIsEnter", {"a\nb"}, {Key::character('a'), Key::character(13), Key::character('b')}},
        DecoderCase{"CarriageReturnLineFeedIsOneEnter",
                    {"a\r\n\r\n"},
                    {Key::character('a'), Key::character(13), Key::character(13)}},
        DecoderCase{"CarriageReturnAloneIsEnter", {"\rb"}, {Key::character(13), Key::character('b')}},
        DecoderCase{"EscapeBeforeALetterIsEscapeAlone", {esc + "q"}, {Key::character(27), Key::character('q')}},
        DecoderCase{"EscapeBeforeALineFeed", {esc + "\n"}, {Key::character(27), Key::character(13)}},
        DecoderCase{
            "ArrowsInAScript", {esc + "[D" + esc + "OC"}, {Key::named(NamedKey::Left), Key::named(NamedKey::Right)}},
        DecoderCase{"ASequenceSplitAcrossReadsWaitsForTheRest", {esc, "[", "D"}, {Key::named(NamedKey::Left)}},
        DecoderCase{"EscapeAtTheEndIsEscape", {"a" + esc}, {Key::character('a'), Key::character(27)}},
        DecoderCase{"EscapeBracketAtTheEnd", {esc + "["}, {Key::character(27), Key::character('[')}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeyDecoder, WaitsForTheRestOfASequenceOnlyFromATerminal) {
  KeyDecoder terminal(Timing::Terminal, InputEncoding::Utf8);
  terminal.push(esc);
  EXPECT_FALSE(terminal.next().has_value());
  EXPECT_EQ(terminal.escapeWait(), KeyDecoder::kDefaultEscapeWait);
  terminal.push("[1;");
  EXPECT_FALSE(terminal.next().has_value());
  terminal.push("5D");
  EXPECT_EQ(terminal.next(), Key::named(NamedKey::Left, true));
  // With the sequence complete nothing is pending, so a caller must not go on timing an Esc.
  EXPECT_FALSE(terminal.escapeWait().has_value());

  KeyDecoder pipe(Timing::Pipe, InputEncoding::Utf8);
  pipe.push(esc);
  // No key and no wait together mean that only more bytes or the end of the input can settle this
  // Esc.
  EXPECT_FALSE(pipe.next().has_value());
  EXPECT_FALSE(pipe.escapeWait().has_value());
}

TEST(KeyDecoder, ReportsTheEndOfInputForEverAfterTheLastKey) {
  KeyDecoder decoder(Timing::Pipe, InputEncoding::Utf8);
  decoder.push("q");
  decoder.endOfInput();
  EXPECT_EQ(decoder.next(), Key::character('q'));
  EXPECT_EQ(decoder.next(), Key::endOfInput());
  EXPECT_EQ(decoder.next(), Key::endOfInput());
}

// A single push holds all 100000 bytes, so this checks that nothing is lost to a size limit.
// ASSERT stops at the first wrong key rather than reporting thousands, and the count catches
// missing ones.
TEST(KeyDecoder, TakesAPasteOfManyKilobytesKeyByKey) {
  KeyDecoder decoder(Timing::Terminal, InputEncoding::Utf8);
  const std::string paste(100000, '7');
  decoder.push(paste);
  std::size_t count = 0;
  while (auto key = decoder.next()) {
    ASSERT_EQ(*key, Key::character('7'));
    ++count;
  }
  EXPECT_EQ(count, paste.size());
}

TEST(KeyDecoder, WaitsATenthOfASecondForTheRestOfASequenceByDefault) {
  // Long enough for a sequence that a laggy link splits by 60 ms.
  KeyDecoder decoder(Timing::Terminal, InputEncoding::Utf8);
  decoder.push(esc);
  EXPECT_EQ(decoder.next(), std::nullopt);
  EXPECT_EQ(decoder.escapeWait(), std::chrono::milliseconds(100));
}

TEST(KeyDecoder, WaitsAsLongAsItIsTold) {
  KeyDecoder decoder(Timing::Terminal, InputEncoding::Utf8, std::chrono::milliseconds(250));
  decoder.push(esc);
  EXPECT_EQ(decoder.next(), std::nullopt);
  EXPECT_EQ(decoder.escapeWait(), std::chrono::milliseconds(250));
}

}  // namespace
}  // namespace quorvel
