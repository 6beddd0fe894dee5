/*
 * Exercises LineEditor alone, without a console: key scripts go through apply one key at a time,
 * and the resulting text, cursor, bell count and insert mode are compared with a table. Small
 * helpers return key lists, so that typed text and named keys can be mixed in one script. Enter
 * and Ctrl+C have tests of their own, because run reports a failure when a key accepts or breaks
 * the line.
 */
#include "reply/line_editor.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "console/cp437.h"

namespace quorvel {
namespace {

using Keys = std::vector<Key>;

// The keys of a script, in order: texts are typed character by character.
struct Script {
  // Joins the parts into one flat list. Being implicit, it lets a table entry write its script as
  // a plain braced list of typed texts and key constants.
  Script(std::initializer_list<Keys> parts) {
    for (const Keys& part : parts) {
      keys.insert(keys.end(), part.begin(), part.end());
    }
  }
  Keys keys;
};

Keys typed(std::string_view utf8) {
  Keys keys;
  // Converting first gives one key per character: "µ" is two bytes in UTF-8 but a single code in
  // code page 437.
  for (char c : cp437FromUtf8(utf8)) {
    // Where char is signed, letters above 127 are negative; the cast keeps their codes in the
    // range 128 to 255.
    keys.push_back(Key::character(static_cast<unsigned char>(c)));
  }
  return keys;
}
Keys key(NamedKey name) { return {Key::named(name)}; }
Keys ctrl(NamedKey name) { return {Key::named(name, true)}; }
Keys character(unsigned char ch) { return {Key::character(ch)}; }

const Keys kHome = key(NamedKey::Home);
const Keys kEnd = key(NamedKey::End);
const Keys kLeft = key(NamedKey::Left);
const Keys kRight = key(NamedKey::Right);
const Keys kInsert = key(NamedKey::Insert);
const Keys kDelete = key(NamedKey::Delete);
const Keys kBackspace = character(Key::kBackspace);
const Keys kTab = character(Key::kTab);
const Keys kEscape = character(Key::kEscape);

struct EditCase {
  std::string name;
  Script script;
  std::string text;  // UTF-8
  // Counts characters from 0, not UTF-8 bytes: after "µ°é" it is 3, though the expected text is
  // six bytes long.
  std::size_t cursor;
  // The defaults describe a quiet script that ends in overwrite mode, so an entry spells out these
  // two only where a key beeps or insert mode remains on.
  int bells = 0;
  bool insert = false;
};

// Names the case in gtest's failure output, which would otherwise dump the bytes of the struct.
void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

struct Outcome {
  std::string text;
  std::size_t cursor;
  int bells;
  bool insert;
};

// Plays a script on a fresh editor, which starts empty and in overwrite mode. The two expectations
// do not stop the loop, so the outcome is still compared after an unexpected Accept or Break.
Outcome run(const Keys& keys) {
  LineEditor editor;
  int bells = 0;
  for (const Key& k : keys) {
    const LineEditor::Result result = editor.apply(k);
    EXPECT_NE(result, LineEditor::Result::Accept);
    EXPECT_NE(result, LineEditor::Result::Break);
    // Only Bell counts; a key that is merely ignored returns something else and leaves the count
    // alone, which is how the table tells refused keys from ignored ones.
    bells += result == LineEditor::Result::Bell ? 1 : 0;
  }
  return {cp437ToUtf8(editor.text()), editor.cursor(), bells, editor.insertMode()};
}

class LineEditing : public ::testing::TestWithParam<EditCase> {};

TEST_P(LineEditing, GivesTheTextCursorAndBells) {
  const EditCase& c = GetParam();
  const Outcome outcome = run(c.script.keys);
  EXPECT_EQ(outcome.text, c.text);
  EXPECT_EQ(outcome.cursor, c.cursor);
  EXPECT_EQ(outcome.bells, c.bells);
  EXPECT_EQ(outcome.insert, c.insert);
}

// A line at the limit. The cases that use it write their cursors as numbers, so they depend on
// kMaxLength being 255.
const std::string kFull(LineEditor::kMaxLength, 'x');

INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditing,
    ::testing::Values(
        EditCase{"TypingAppends", {typed("80f")}, "80f", 3},
        EditCase{"CodePage437LettersAreTyped", {typed("µ°é")}, "µ°é", 3},
        EditCase{"TypingOverwritesByDefault", {typed("abc"), kHome, typed("X")}, "Xbc", 1},
        EditCase{"InsertInserts", {typed("abc"), kHome, kInsert, typed("XY")}, "XYabc", 2, 0, true},
        EditCase{"InsertTwiceOverwritesAgain", {typed("abc"), kHome, kInsert, kInsert, typed("X")}, "Xbc", 1},
        EditCase{"LeftEndsInsert", {typed("abc"), kInsert, kLeft, typed("X")}, "abX", 3},
        EditCase{"RightEndsInsert", {typed("abc"), kHome, kInsert, kRight, typed("X")}, "aXc", 2},
        EditCase{"HomeEndsInsert", {typed("abc"), kLeft, kInsert, kHome, typed("X")}, "Xbc", 1},
        EditCase{"EndEndsInsert", {typed("abc"), kHome, kInsert, kEnd, typed("X")}, "abcX", 4},
        EditCase{"CtrlLeftEndsInsert", {typed("ab cd"), kInsert, ctrl(NamedKey::Left), typed("X")}, "ab Xd", 4},
        EditCase{
            "CtrlRightEndsInsert", {typed("ab cd"), kHome, kInsert, ctrl(NamedKey::Right), typed("X")}, "ab Xd", 4},
        EditCase{"EscErasesTheLineAndEndsInsert", {typed("abc"), kInsert, kEscape}, "", 0},
        EditCase{"CtrlEndDeletesToTheEndAndEndsInsert",
                 {typed("abcd"), kHome, kRight, kInsert, ctrl(NamedKey::End)},
                 "a",
                 1},
        EditCase{"BackspaceDeletesLeftOfTheCursor", {typed("abc"), kLeft, kBackspace}, "ac", 1},
        EditCase{"BackspaceAtTheStartDoesNothing", {typed("abc"), kHome, kBackspace}, "abc", 0},
        EditCase{"BackspaceKeepsInsert", {typed("abc"), kInsert, kBackspace}, "ab", 2, 0, true},
        EditCase{"DeleteDeletesUnderTheCursor", {typed("abc"), kHome, kDelete}, "bc", 0},
        EditCase{"DeleteAtTheEndDoesNothing", {typed("abc"), kDelete}, "abc", 3},
        EditCase{"RightAtTheEndAppendsABlank", {typed("ab"), kRight, typed("c")}, "ab c", 4},
        EditCase{"LeftAtTheStartStays", {typed("ab"), kHome, kLeft}, "ab", 0},
        EditCase{"CtrlLeftGoesToTheStartOfTheWord", {typed("12.5 abc"), ctrl(NamedKey::Left)}, "12.5 abc", 5},
        EditCase{"CtrlLeftSkipsNonWordCharacters",
                 {typed("12.5 abc"), ctrl(NamedKey::Left), ctrl(NamedKey::Left)},
                 "12.5 abc",
                 3},
        EditCase{"CtrlLeftStopsAtTheStart", {typed("12.5"), kHome, ctrl(NamedKey::Left)}, "12.5", 0},
        EditCase{"CtrlRightGoesToTheNextWord", {typed("12.5 abc"), kHome, ctrl(NamedKey::Right)}, "12.5 abc", 3},
        EditCase{"CtrlRightFromTheLastWordGoesToTheEnd",
                 {typed("12.5 abc"), kHome, ctrl(NamedKey::Right), ctrl(NamedKey::Right), ctrl(NamedKey::Right)},
                 "12.5 abc",
                 8},
        EditCase{"AccentedLettersBelongToWords", {typed("x mañana"), ctrl(NamedKey::Left)}, "x mañana", 2},
        EditCase{"TabWritesBlanksToTheNextMultipleOfEight", {typed("ab"), kTab}, "ab      ", 8},
        EditCase{"TabFromAStopGoesToTheNext", {typed("ab"), kTab, kTab}, std::string(16, ' ').replace(0, 2, "ab"), 16},
        EditCase{"TabOverwritesInOverwriteMode", {typed("abcdefghij"), kHome, kTab}, "        ij", 8},
        EditCase{"TabInsertsInInsertMode", {typed("abc"), kHome, kInsert, kTab}, "        abc", 8, 0, true},
        EditCase{"UpDownAndCtrlHomeBeep",
                 {typed("abc"), key(NamedKey::Up), key(NamedKey::Down), ctrl(NamedKey::Home)},
                 "abc",
                 3,
                 3},
        EditCase{"UnmappableCharactersBeep", {typed("a"), {Key::unmappable()}, typed("b")}, "ab", 2, 1},
        EditCase{"FunctionKeysAreIgnored",
                 {typed("abc"), key(NamedKey::F1), key(NamedKey::F5), key(NamedKey::F10), key(NamedKey::F12)},
                 "abc",
                 3},
        EditCase{"OtherKeysAreIgnored",
                 {typed("abc"),
                  kLeft,
                  key(NamedKey::PageUp),
                  key(NamedKey::PageDown),
                  character(1),
                  character(26),
                  ctrl(NamedKey::Up),
                  ctrl(NamedKey::Down),
                  ctrl(NamedKey::PageUp),
                  {Key::alted('x')},
                  {Key::named(NamedKey::Left, false, true)},
                  ctrl(NamedKey::Delete)},
                 "abc",
                 2},
        EditCase{"TheLineHoldsAtMost255Characters", {typed(kFull), typed("y")}, kFull, 255, 1},
        EditCase{"RightAtTheEndOfAFullLineBeeps", {typed(kFull), kRight}, kFull, 255, 1},
        EditCase{"InsertingIntoAFullLineBeeps", {typed(kFull), kHome, kInsert, typed("y")}, kFull, 0, 1, true},
        EditCase{"OverwritingInAFullLineWorks", {typed(kFull), kHome, typed("y")}, "y" + kFull.substr(1), 1},
        EditCase{"TabThatWouldOverfillTheLineIsRefusedWhole",
                 {typed(kFull.substr(0, 250)), kTab},
                 kFull.substr(0, 250),
                 250,
                 1},
        EditCase{"TabThatFitsExactlyIsTaken", {typed(kFull.substr(0, 247)), kTab}, kFull.substr(0, 247) + " ", 248, 0},
        EditCase{"TabOverwritingNearAFullLineCountsOnlyTheGrowth",
                 {typed(kFull.substr(0, 250)), kLeft, kLeft, kLeft, kLeft, kTab},
                 kFull.substr(0, 246) + "  " + kFull.substr(248, 2),
                 248,
                 0},
        EditCase{"TabOverwritingPastAFullLineIsRefusedWhole",
                 {typed(kFull.substr(0, 252)), kLeft, kLeft, kLeft, kLeft, kTab},
                 kFull.substr(0, 252),
                 248,
                 1}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return info.param.name; });

// Home puts the cursor at 0 before Enter, so a line cut at the cursor would come back empty. The
// comma stays in the text, as the editor does not split a reply into items.
TEST(LineEditor, EnterAcceptsTheLineWhereverTheCursorIs) {
  LineEditor editor;
  for (const Key& k : typed("5,3")) {
    editor.apply(k);
  }
  editor.apply(Key::named(NamedKey::Home));
  EXPECT_EQ(editor.apply(Key::character(Key::kEnter)), LineEditor::Result::Accept);
  EXPECT_EQ(editor.text(), "5,3");
}

// Break does not depend on the flags of the key: the second one carries the same code with its
// last flag set. The editor still answers keys after the first Break, so one instance serves both
// checks.
TEST(LineEditor, CtrlCBreaks) {
  LineEditor editor;
  editor.apply(Key::character('1'));
  EXPECT_EQ(editor.apply(Key::character(Key::kCtrlC)), LineEditor::Result::Break);
  EXPECT_EQ(editor.apply(Key{Key::Kind::Character, Key::kCtrlC, NamedKey::None, false, true}),
            LineEditor::Result::Break);
}

}  // namespace
}  // namespace quorvel
