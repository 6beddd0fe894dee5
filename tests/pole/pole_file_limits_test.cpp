/*
 * Feeds hostile or unusual bytes to readPoleFile and checks that it either reads them or refuses
 * with a printable message. Most tests go through refusalOf, which turns the outcome into a
 * string, empty for success. The endless line needs a stream buffer of its own that counts what it
 * hands out, because the point there is how much was read and not only that it was refused.
 */
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <streambuf>
#include <string>

#include "default_table.h"
#include "model/line_model.h"
#include "pole/pole.h"
#include "pole/pole_error.h"

// What a pole file reader must survive: lines without end, bytes a terminal
// would act on, a byte-order mark, CR LF line ends.

namespace quorvel {
namespace {

using testing::defaults;

// The refusal of a pole file, or "" when it is read.
std::string refusalOf(const std::string& text, const std::string& name = "my.pole") {
  ConductorTable table = defaults();
  std::istringstream in(text);
  try {
    readPoleFile(in, name, table);
  } catch (const PoleError& refused) {
    // The return type is std::string, so the text is copied out before the exception object is
    // gone.
    return refused.what();
  }
  return "";
}

// Zero bytes without end, as /dev/zero gives them, counting what is taken.
class EndlessZeros : public std::streambuf {
 public:
  // Counts whole buffers as they are handed over, not the bytes the reader went on to use.
  std::size_t handedOut = 0;

 protected:
  // Called when the buffer is used up. It refills the buffer, returns the first byte without
  // consuming it, and never reports the end of the file, so a reader with no limit of its own
  // would not stop.
  int_type underflow() override {
    buffer_.fill('\0');
    setg(buffer_.data(), buffer_.data(), buffer_.data() + buffer_.size());
    handedOut += buffer_.size();
    return traits_type::to_int_type('\0');
  }

 private:
  std::array<char, 1024> buffer_{};
};

TEST(PoleFileLimits, AnEndlessLineIsRefusedAfterReadingLittleMoreThanTheLongestLine) {
  EndlessZeros zeros;
  std::istream in(&zeros);
  ConductorTable table = defaults();
  try {
    readPoleFile(in, "/dev/zero", table);
    FAIL() << "an endless line is read";
  } catch (const PoleError& refused) {
    EXPECT_EQ(std::string(refused.what()), "/dev/zero:1: the line is longer than 4096 bytes");
  }
  // Finding a line too long takes its byte 4097, which lies in the fifth buffer of 1024, so 5 *
  // 1024 = 5120 bytes is the most that may be taken.
  EXPECT_LE(zeros.handedOut, kLongestPoleFileLine + 1024);
}

TEST(PoleFileLimits, ALineOfTheLongestLengthIsReadAndOneByteMoreIsRefused) {
  const std::string line = "1 0 100 - -";
  // The 11 bytes of values are padded with 4085 blanks to exactly 4096. The line feed does not
  // count towards the limit, and one more blank is enough for a refusal.
  const std::string longest = line + std::string(kLongestPoleFileLine - line.size(), ' ');
  EXPECT_EQ(refusalOf("# first\n" + longest + "\n"), "");
  EXPECT_EQ(refusalOf("# first\n" + longest + " \n"), "my.pole:2: the line is longer than 4096 bytes");
  EXPECT_EQ(refusalOf("# first\n" + longest), "") << "a last line without a line feed";
}

// The text is a std::string because one case holds a zero byte, at which a plain C string would
// end.
struct EscapeCase {
  const char* name;
  std::string text;
  std::string refusal;
};

class PoleFileMessages : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(PoleFileMessages, QuoteWhatTheFileHoldsEscaped) { EXPECT_EQ(refusalOf(GetParam().text), GetParam().refusal); }

// Some literals are split so that an escape does not swallow the next character: \x1b followed by
// 7, or \0 followed by 2, would otherwise be read as one longer escape. The zero-byte case also
// passes its length, 12, to keep what follows the zero. A byte-order mark on a later line is not
// skipped but becomes part of the slot text.
INSTANTIATE_TEST_SUITE_P(
    Lines, PoleFileMessages,
    ::testing::Values(EscapeCase{"TitleAndClearSequences", "7 - \x1b]0;TITLE\x07\x1b[2J - -\n",
                                 "my.pole:1: amps: \"\\x1b]0;TITLE\\x07\\x1b[2J\" is not a number"},
                      EscapeCase{"NulInAValue",
                                 std::string("7 - 1\0"
                                             "2 - -\n",
                                             12),
                                 "my.pole:1: amps: \"1\\02\" is not a number"},
                      EscapeCase{"InvalidUtf8InALength", "7 - - 1\xff -\n",
                                 "my.pole:1: arm: \"1\\xff\" is not a length (a number, "
                                 "optionally followed by m, cm, mm, ft or in)"},
                      EscapeCase{"ControlInTheSlot",
                                 "\x1b"
                                 "7 - - - -\n",
                                 "my.pole:1: \"\\x1b7\" is not a slot number from 1 to 11"},
                      EscapeCase{"ByteOrderMarkOnALaterLine",
                                 "1 0 100 - -\n\xEF\xBB\xBF"
                                 "2 0 100 - -\n",
                                 "my.pole:2: \"\\xef\\xbb\\xbf2\" is not a slot number from 1 to 11"}),
    [](const auto& info) { return std::string(info.param.name); });

// The name goes into the message prefix, so a control byte in it would reach the terminal just
// like one from the file.
TEST(PoleFileMessages, TheFileNameIsEscapedToo) {
  EXPECT_EQ(refusalOf("x\n", "odd\x1b[2J.pole"),
            "odd\\x1b[2J.pole:1: expected 5 to 9 columns (slot phase amps arm height, then optionally kv diameter "
            "bundle bundle-diameter), found 1");
}

TEST(PoleFileLimits, AByteOrderMarkAtTheStartIsSkipped) {
  ConductorTable table = defaults();
  std::istringstream in(
      "\xEF\xBB\xBF"
      "1 0 100 - -\n");
  readPoleFile(in, "my.pole", table);
  EXPECT_EQ(table[1].amps, 100);
  EXPECT_EQ(refusalOf("\xEF\xBB\xBF"), "") << "a file of a byte-order mark alone is empty";
  EXPECT_EQ(refusalOf("\xEF\xBB\xBF# a comment\n"), "");
}

TEST(PoleFileLimits, CarriageReturnLineEndsAreRead) {
  ConductorTable table = defaults();
  std::istringstream in("# made elsewhere\r\n1 0 100 - 9.5\r\n\r\n2 - 200 - -\r\n");
  const PoleFileLines lines = readPoleFile(in, "my.pole", table);
  EXPECT_EQ(table[1].heightM, 9.5F);
  EXPECT_EQ(table[2].amps, 200);
  EXPECT_EQ(lines.ofSlot[1], 2);
  EXPECT_EQ(lines.ofSlot[2], 4);
  EXPECT_EQ(lines.ofSlot[3], 0);
}

}  // namespace
}  // namespace quorvel
