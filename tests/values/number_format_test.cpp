/*
 * Pins the exact text that numberText and maskedText give for chosen singles, down to the leading
 * blank, the sign and every dropped or written zero. TextCase rows go through numberText, MaskCase
 * rows send one value through four fixed masks, and OneMaskCase rows pair a value with the mask
 * whose edge it tests. The fixtures hold no state: each table feeds rows to a shared test body, so
 * a new row needs only its input, its expected text and a test name not yet used in that table.
 * The plain tests at the end cover products computed in more precision than a single holds.
 */
#include "values/number_format.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "support/test_names.h"

namespace quorvel {
namespace {

// The value is a float, so a literal is rounded to the nearest single before the test sees it;
// expected texts must be worked out from that stored value, not from the digits typed in the row.
struct TextCase {
  float value;
  const char* text;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TextCase; without it a failing row would be printed as raw bytes.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.value << " -> \"" << c.text << '"'; }

// Several tables instantiate this fixture, and their prefixes (Examples, Carries, Ties and so on)
// keep equal row names apart.
class NumberTextTable : public ::testing::TestWithParam<TextCase> {};

TEST_P(NumberTextTable, GivesTheTextOfTheValue) { EXPECT_EQ(numberText(GetParam().value), GetParam().text); }

// At most seven significant digits are kept, and the plain form is used while they need no more
// than seven places on either side of the point. 12345678 has eight whole digits, so it becomes
// 1.234568E+07. 0.0000001 ends in the seventh place and stays plain, while 0.00000015 would need
// an eighth and becomes 1.5E-07. For the same reason 0.017453292 turns to the exponent form
// although it is not very small: its seven digits would end in the eighth place.
INSTANTIATE_TEST_SUITE_P(Examples, NumberTextTable,
                         ::testing::Values(TextCase{0.0F, " 0"}, TextCase{120.0F, " 120"}, TextCase{-120.0F, "-120"},
                                           TextCase{0.5F, " .5"}, TextCase{-0.001F, "-.001"},
                                           TextCase{24.38F, " 24.38"}, TextCase{57.29578F, " 57.29578"},
                                           TextCase{1234567.0F, " 1234567"}, TextCase{12345678.0F, " 1.234568E+07"},
                                           TextCase{10000000.0F, " 1E+07"}, TextCase{0.00001F, " .00001"},
                                           TextCase{0.0000001F, " .0000001"}, TextCase{0.00000015F, " 1.5E-07"},
                                           TextCase{0.00000001F, " 1E-08"}, TextCase{0.017453292F, " 1.745329E-02"}),
                         [](const auto& info) { return ::quorvel::testing::nameOf(info.param.value); });

// NaN never compares equal to itself, but these rows compare only texts, so it can be an ordinary
// table value.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A carry through all seven digits gives a 1 and a new power of ten.
INSTANTIATE_TEST_SUITE_P(Carries, NumberTextTable,
                         ::testing::Values(TextCase{1E+11F, " 1E+11"},  // stored 99999997952
                                           TextCase{0.01F, " .01"},     // stored .00999999977...
                                           TextCase{9999999.0F, " 9999999"}, TextCase{99999992.0F, " 9.999999E+07"},
                                           TextCase{0.99999994F, " .9999999"}, TextCase{999999.94F, " 999999.9"}),
                         [](const auto& info) { return ::quorvel::testing::nameOf(info.param.value); });

// Singles whose eighth digit is an exact 5 go away from zero.
INSTANTIATE_TEST_SUITE_P(Ties, NumberTextTable,
                         ::testing::Values(TextCase{12345675.0F, " 1.234568E+07"}, TextCase{1234567.5F, " 1234568"},
                                           TextCase{-1234567.5F, "-1234568"}, TextCase{16777215.0F, " 1.677722E+07"},
                                           TextCase{0.00048828125F, " 4.882813E-04"}),
                         [](const auto& info) { return ::quorvel::testing::nameOf(info.param.value); });

// Where the plain form ends and the exponent form begins.
INSTANTIATE_TEST_SUITE_P(Ranges, NumberTextTable,
                         ::testing::Values(TextCase{0.1234567F, " .1234567"}, TextCase{0.01234567F, " 1.234567E-02"},
                                           TextCase{0.00000012F, " 1.2E-07"}, TextCase{0.1F, " .1"},
                                           TextCase{1.0F / 3.0F, " .3333333"}, TextCase{2.0F / 3.0F, " .6666667"},
                                           TextCase{1.2345678F, " 1.234568"}),
                         [](const auto& info) { return ::quorvel::testing::nameOf(info.param.value); });

// Negative zero and a NaN with its sign bit set both show a blank in the sign position, whereas
// negative infinity and the smallest negative denormal keep their minus. Denormals still show
// seven digits, although the single itself holds far fewer significant bits there.
INSTANTIATE_TEST_SUITE_P(Extremes, NumberTextTable,
                         ::testing::Values(TextCase{-0.0F, " 0"},
                                           TextCase{std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
                                           TextCase{-std::numeric_limits<float>::denorm_min(), "-1.401298E-45"},
                                           TextCase{std::numeric_limits<float>::min(), " 1.175494E-38"},
                                           TextCase{std::numeric_limits<float>::max(), " 3.402823E+38"},
                                           TextCase{kInf, " Inf"}, TextCase{-kInf, "-Inf"}, TextCase{kNaN, " NaN"},
                                           TextCase{-kNaN, " NaN"}),
                         [](const auto& info) { return ::quorvel::testing::nameOf(info.param.value); });

// A text without a leading "%" must be exactly as long as its mask, so the blanks in these strings
// count: 0.5 takes five characters in twoTwo and thirteen in nineThree.
struct MaskCase {
  float value;
  const char* twoTwo;     // "##.##"
  const char* threeTwo;   // "###.##"
  const char* fourTwo;    // "####.##"
  const char* nineThree;  // "#########.###"
};

void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.value; }

class MaskTable : public ::testing::TestWithParam<MaskCase> {};

// The checks are EXPECT rather than ASSERT, so a wrong layout through one mask does not hide the
// results of the other three.
TEST_P(MaskTable, LaysTheValueOutThroughEachMask) {
  const MaskCase& c = GetParam();
  EXPECT_EQ(maskedText("##.##", c.value), c.twoTwo);
  EXPECT_EQ(maskedText("###.##", c.value), c.threeTwo);
  EXPECT_EQ(maskedText("####.##", c.value), c.fourTwo);
  EXPECT_EQ(maskedText("#########.###", c.value), c.nineThree);
}

// A minus sign uses up one position before the point, so -15 needs three and overflows "##.##",
// giving "%-15.00". Rounding comes before the width is judged: 99.999 becomes 100.00 and no longer
// fits two positions. 1234567 is four positions too wide for "###.##" and still shows its digits,
// but five too wide for "##.##", which switches to "% 1.23E+06". In that layout one position of
// the mask goes to the sign and the rest to digits, so "####.##" shows -12345678 as
// "%-123.46E+05", with three digits before the point.
INSTANTIATE_TEST_SUITE_P(
    Examples, MaskTable,
    ::testing::Values(MaskCase{0.0F, " 0.00", "  0.00", "   0.00", "        0.000"},
                      MaskCase{0.5F, " 0.50", "  0.50", "   0.50", "        0.500"},
                      MaskCase{-0.5F, "-0.50", " -0.50", "  -0.50", "       -0.500"},
                      MaskCase{35.0F, "35.00", " 35.00", "  35.00", "       35.000"},
                      MaskCase{-2.438F, "-2.44", " -2.44", "  -2.44", "       -2.438"},
                      MaskCase{0.125F, " 0.13", "  0.13", "   0.13", "        0.125"},
                      MaskCase{2.675F, " 2.67", "  2.67", "   2.67", "        2.675"},
                      MaskCase{0.005F, " 0.00", "  0.00", "   0.00", "        0.005"},
                      MaskCase{99.999F, "%100.00", "100.00", " 100.00", "       99.999"},
                      MaskCase{-15.0F, "%-15.00", "-15.00", " -15.00", "      -15.000"},
                      MaskCase{999.996F, "%1000.00", "%1000.00", "1000.00", "      999.996"},
                      MaskCase{-1234.5F, "%-1234.50", "%-1234.50", "%-1234.50", "    -1234.500"},
                      MaskCase{1234567.0F, "% 1.23E+06", "%1234567.00", "%1234567.00", "  1234567.000"},
                      MaskCase{12345678.0F, "% 1.23E+07", "% 12.35E+06", "%12345678.00", " 12345678.000"},
                      MaskCase{-12345678.0F, "%-1.23E+07", "%-12.35E+06", "%-123.46E+05", "-12345678.000"}),
    [](const auto& info) { return ::quorvel::testing::nameOf(info.param.value); });

// Used where a value matters for particular masks only, so a row need not give a text for all
// four.
struct OneMaskCase {
  float value;
  const char* mask;
  const char* text;
};

// The mask is printed too, because one value can stand in several rows of a table.
void PrintTo(const OneMaskCase& c, std::ostream* os) { *os << c.value << " through " << c.mask; }

class OneMaskTable : public ::testing::TestWithParam<OneMaskCase> {};

// The power of ten follows the rounded digits: 9999999 through "##.##" is five positions too wide,
// its 9.999999 rounds to 1.00 at two places, and the exponent therefore rises from 6 to 7, giving
// "% 1.00E+07".
TEST_P(OneMaskTable, LaysTheValueOutThroughTheMask) {
  EXPECT_EQ(maskedText(GetParam().mask, GetParam().value), GetParam().text);
}

// The rounding sees the stored single: exact ties go up, near ties go the
// way their stored value lies.
INSTANTIATE_TEST_SUITE_P(Rounding, OneMaskTable,
                         ::testing::Values(OneMaskCase{0.375F, "###.##", "  0.38"},
                                           OneMaskCase{-0.625F, "##.##", "-0.63"},
                                           OneMaskCase{0.0625F, "#########.###", "        0.063"},
                                           OneMaskCase{0.015F, "###.##", "  0.01"},  // stored .01499999966
                                           OneMaskCase{0.045F, "###.##", "  0.05"},  // stored .04500000179
                                           OneMaskCase{1.005F, "####.##", "   1.00"},
                                           OneMaskCase{99.995F, "##.##", "%100.00"},
                                           OneMaskCase{9999999.0F, "##.##", "% 1.00E+07"}),
                         [](const auto& info) {
                           const std::string mask = info.param.mask;
                           const std::size_t point = mask.find('.');
                           // Parameterized test names may hold only letters, digits and
                           // underscores, so the mask is written as its two widths: "###.##" has
                           // its point at index 3 and two places after it, which gives "_Mask3_2".
                           // A mask without a point would break this sum, since find would return
                           // npos.
                           return ::quorvel::testing::nameOf(info.param.value) + "_Mask" + std::to_string(point) + "_" +
                                  std::to_string(mask.size() - point - 1);
                         });

// Negative zero has no sign; a negative value that rounds to zero keeps it.
INSTANTIATE_TEST_SUITE_P(Zeros, OneMaskTable,
                         ::testing::Values(OneMaskCase{-0.0F, "##.##", " 0.00"}, OneMaskCase{-0.0F, "###.##", "  0.00"},
                                           OneMaskCase{-0.0F, "####.##", "   0.00"},
                                           OneMaskCase{-0.0F, "#########.###", "        0.000"},
                                           OneMaskCase{-0.004F, "###.##", " -0.00"},
                                           OneMaskCase{-0.004F, "##.##", "-0.00"},
                                           OneMaskCase{-0.0004F, "#########.###", "       -0.000"}),
                         [](const auto& info) {
                           const std::string mask = info.param.mask;
                           const std::size_t point = mask.find('.');
                           // The suffix is required here, not just helpful: -0.0F stands in four
                           // rows and GoogleTest refuses duplicate names within one instantiation.
                           return ::quorvel::testing::nameOf(info.param.value) + "_Mask" + std::to_string(point) + "_" +
                                  std::to_string(mask.size() - point - 1);
                         });

// Four positions too wide still shows the digits; five takes the exponent
// layout.
INSTANTIATE_TEST_SUITE_P(
    Overflow, OneMaskTable,
    ::testing::Values(OneMaskCase{123456.0F, "##.##", "%123456.00"}, OneMaskCase{-123456.0F, "##.##", "%-1.23E+05"},
                      OneMaskCase{8796093022208.0F, "#########.###", "%8796093022208.000"},
                      OneMaskCase{17592186044416.0F, "#########.###", "% 17592186.044E+06"},
                      OneMaskCase{1E+11F, "##.##", "% 1.00E+11"},
                      OneMaskCase{std::numeric_limits<float>::max(), "##.##", "% 3.40E+38"},
                      OneMaskCase{std::numeric_limits<float>::max(), "#########.###", "% 34028234.664E+31"},
                      OneMaskCase{-std::numeric_limits<float>::max(), "####.##", "%-340.28E+36"}),
    [](const auto& info) {
      const std::string mask = info.param.mask;
      const std::size_t point = mask.find('.');
      // The largest single appears with two masks, and only "_Mask2_2" and "_Mask9_3" tell those
      // rows apart.
      return ::quorvel::testing::nameOf(info.param.value) + "_Mask" + std::to_string(point) + "_" +
             std::to_string(mask.size() - point - 1);
    });

// Infinities and NaN show their number text after the overflow mark.
INSTANTIATE_TEST_SUITE_P(NotFinite, OneMaskTable,
                         ::testing::Values(OneMaskCase{kInf, "###.##", "% Inf"}, OneMaskCase{-kInf, "##.##", "%-Inf"},
                                           OneMaskCase{kNaN, "#########.###", "% NaN"}),
                         [](const auto& info) {
                           const std::string mask = info.param.mask;
                           const std::size_t point = mask.find('.');
                           return ::quorvel::testing::nameOf(info.param.value) + "_Mask" + std::to_string(point) + "_" +
                                  std::to_string(mask.size() - point - 1);
                         });

// The same value takes both forms: the number text has no zero before the point, while the masked
// text writes one and then pads to the mask's six characters.
TEST(NumberText, DropsTheZeroBeforeThePointWhereTheMaskWritesIt) {
  EXPECT_EQ(numberText(0.5F), " .5");
  EXPECT_EQ(maskedText("###.##", 0.5F), "  0.50");
}

// A product not yet stored shows as the single it stores as, or, beyond the
// single range, in exponent form: no screen shows an infinity it was given.
TEST(NumberTextOfAProduct, IsTheStoredSingleWithinRangeAndTheExponentFormBeyond) {
  // Both sides go through numberText, so this checks that passing the wider product directly gives
  // the same digits as storing it first.
  EXPECT_EQ(numberText(ext(80.0F) * ext(3.2808F)), numberText(toSingle(ext(80.0F) * ext(3.2808F))));
  // The product is about 11.15472E+38, above the largest single of about 3.402823E+38, so storing
  // it first would have turned it into an infinity.
  EXPECT_EQ(numberText(3.4E+38L * 3.2808L), " 1.115472E+39");
  EXPECT_EQ(numberText(-2.5E+39L), "-2.5E+39");
  // The product is about 79.99903 and rounds to 80.00 at two places, which exactly fills the mask.
  EXPECT_EQ(maskedText("##.##", ext(24.384F) * ext(3.2808F)), "80.00");
  // Beyond the single range the mask's places no longer shape the digits: "%" is followed by the
  // number text, -6.5616E+38, where a single of that power would show two places, as in "%
  // 3.40E+38".
  EXPECT_EQ(maskedText("##.##", -2E+38L * 3.2808L), "%-6.5616E+38");
  EXPECT_EQ(maskedText("###.##", 1E+39L), "% 1E+39");
}

}  // namespace
}  // namespace quorvel
