/*
 * Compares three functions byte for byte with written-out results. escapedText turns controls,
 * invalid UTF-8 and invisible format characters into backslash escapes and doubles a backslash;
 * quotedText puts that result in double quotes. printableText takes a whole message, which may
 * already hold such quotes, so it leaves backslashes single.
 */
#include "values/escaped_text.h"

#include <gtest/gtest.h>

#include <string>

// What a message quotes of a file or a command line: the terminal acts on
// nothing in it, a NUL does not end it, and plain UTF-8 stays readable.

namespace quorvel {
namespace {

struct EscapeCase {
  // Becomes part of the test's name, so it must be unique in the table and hold no spaces or
  // punctuation.
  const char* name;
  // A std::string, so that a text can hold a NUL when built with its length.
  std::string text;
  std::string shown;
};

class EscapedText : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapedText, ShowsEveryControlAndInvalidByteAsAnEscape) {
  EXPECT_EQ(escapedText(GetParam().text), GetParam().shown);
}

// Some literals are split because an escape would swallow the digit after it: \x9B followed by 2
// would read as one hex number, \0 followed by 2 as the single byte \02. Escapes go byte by byte,
// so the cut-off E2 82 gives \xe2\x82.
INSTANTIATE_TEST_SUITE_P(
    Texts, EscapedText,
    ::testing::Values(
        EscapeCase{"PlainAsciiStays", "24.38m", "24.38m"},
        EscapeCase{"TitleAndClearSequences", "\x1b]0;TITLE\x07\x1b[2J", "\\x1b]0;TITLE\\x07\\x1b[2J"},
        EscapeCase{"NulInTheMiddle",
                   std::string("1\0"
                               "2",
                               3),
                   "1\\02"},
        EscapeCase{"TabLineFeedCarriageReturn", "a\tb\nc\rd", "a\\tb\\nc\\rd"},
        EscapeCase{"DeleteAndOtherC0", "\x7f\x01\x1f", "\\x7f\\x01\\x1f"},
        EscapeCase{"BackslashIsDoubled", "a\\x1b", "a\\\\x1b"},
        EscapeCase{"ValidUtf8Stays", "µT ° \xE2\x82\xAC \xF0\x9F\x98\x80", "µT ° \xE2\x82\xAC \xF0\x9F\x98\x80"},
        EscapeCase{"C1ControlAsUtf8",
                   "\xC2\x9B"
                   "2J",
                   "\\xc2\\x9b2J"},
        EscapeCase{"RightToLeftOverride", "a\xE2\x80\xAEz", "a\\xe2\\x80\\xaez"},
        EscapeCase{"ByteOrderMark",
                   "\xEF\xBB\xBF"
                   "1",
                   "\\xef\\xbb\\xbf1"},
        EscapeCase{"ZeroWidthSpaceAndJoiner", "\xE2\x80\x8B\xE2\x80\x8D", "\\xe2\\x80\\x8b\\xe2\\x80\\x8d"},
        EscapeCase{"IsolateAndSoftHyphen", "\xE2\x81\xA6\xC2\xAD", "\\xe2\\x81\\xa6\\xc2\\xad"},
        EscapeCase{"LineSeparator", "\xE2\x80\xA8", "\\xe2\\x80\\xa8"},
        EscapeCase{"Tag", "\xF3\xA0\x80\x81", "\\xf3\\xa0\\x80\\x81"},
        EscapeCase{"VisibleNeighboursOfTheFormatCharactersStay", "\xE2\x80\x90\xE2\x81\xB0\xC2\xAC",
                   "\xE2\x80\x90\xE2\x81\xB0\xC2\xAC"},
        EscapeCase{"LoneContinuationByte", "a\x80z", "a\\x80z"}, EscapeCase{"Latin1Byte", "caf\xE9", "caf\\xe9"},
        EscapeCase{"OverlongSlash", "\xC0\xAF", "\\xc0\\xaf"},
        EscapeCase{"Surrogate", "\xED\xA0\x80", "\\xed\\xa0\\x80"},
        EscapeCase{"BeyondUnicode", "\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        EscapeCase{"TruncatedSequenceAtTheEnd", "ab\xE2\x82", "ab\\xe2\\x82"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QuotedText, PutsTheEscapedTextInDoubleQuotes) { EXPECT_EQ(quotedText("a\x1b"), "\"a\\x1b\""); }

// A whole message keeps the escapes it already quotes: escaping it again
// would double their backslashes.
TEST(PrintableText, KeepsTheEscapesOfAQuotedValueAsTheyAre) {
  // Holds a backslash and a t, no tab byte, so printableText finds no control in it.
  const std::string quoted = quotedText("a\tb");
  EXPECT_EQ(printableText("--at " + quoted), "--at " + quoted);
}

TEST(PrintableText, WritesEveryControlButNulInHex) {
  // The length 6 carries the text past its NUL, which would otherwise end it after three bytes.
  // The tab becomes \x09 here, where escapedText writes \t.
  EXPECT_EQ(printableText(std::string("\t\n\r\0\x7f\\", 6)), "\\x09\\x0a\\x0d\\0\\x7f\\");
}

}  // namespace
}  // namespace quorvel
