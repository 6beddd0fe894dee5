/*
 * Checks how a typed reply line becomes one item, and whether an item can be held as a
 * single-precision number. The first table passes whole lines to takeReplyItem and compares the
 * optional text it returns. The second passes item text straight to readsAsSingle, so the two
 * steps are tested independently and share no state.
 */
#include "values/reply_item.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/test_names.h"

namespace quorvel {
namespace {

// An empty string and no value are different outcomes: a blank line is accepted as an empty item.
struct ItemCase {
  std::string line;
  std::optional<std::string> item;  // none: "Redo from start"
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ItemCase; the brackets make outer blanks visible in a failure.
void PrintTo(const ItemCase& c, std::ostream* out) { *out << '[' << c.line << ']'; }

class ReplyItem : public ::testing::TestWithParam<ItemCase> {};

TEST_P(ReplyItem, IsTakenOrTheLineIsRejected) { EXPECT_EQ(takeReplyItem(GetParam().line), GetParam().item); }

INSTANTIATE_TEST_SUITE_P(
    Lines, ReplyItem,
    ::testing::Values(ItemCase{"", ""}, ItemCase{"   ", ""}, ItemCase{"80f", "80f"}, ItemCase{" 12", "12"},
                      ItemCase{"\t\n 7", "7"}, ItemCase{"80f   ", "80f"}, ItemCase{"1 2", "1 2"},
                      // Quotes keep blanks and commas; a missing closing quote runs to the end.
                      ItemCase{"\"80f \"", "80f "}, ItemCase{"\"5,3\"", "5,3"}, ItemCase{"  \"a b\"  ", "a b"},
                      ItemCase{"\"abc", "abc"}, ItemCase{"\" x, \"", " x, "}, ItemCase{"\"\"", ""},
                      // A quote after the start is an ordinary character.
                      ItemCase{"a\"b\"", "a\"b\""},
                      // Anything after the item rejects the line.
                      ItemCase{"5,3", std::nullopt}, ItemCase{"5 ,3", std::nullopt}, ItemCase{"5,", std::nullopt},
                      ItemCase{",", std::nullopt}, ItemCase{"\"a\"b", std::nullopt}, ItemCase{"\"a\" ,", std::nullopt},
                      ItemCase{"\"5\",3", std::nullopt}),
    [](const auto& info) { return ::quorvel::testing::nameOf(info.param.line); });

struct RangeCase {
  std::string item;
  bool storable;
};

void PrintTo(const RangeCase& c, std::ostream* out) { *out << '"' << c.item << '"'; }

class ReplyRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ReplyRange, AcceptsOnlyReadingsWithinTheSingleRange) {
  EXPECT_EQ(readsAsSingle(GetParam().item), GetParam().storable);
}

// Text without a number passes, and so does underflow such as 1e-400. The upper limit is where
// rounding to single overflows, not the largest single itself: 3.4028235e38 rounds down to that
// maximum and passes. As a double, 3.4028235677973366e38 is exactly the midpoint 2^128 - 2^103,
// which rounds up out of range, while the 62 ending lies just below it. Thirty-two F digits give
// 2^128 - 1, which also rounds up to 2^128; thirty-one stay well inside.
INSTANTIATE_TEST_SUITE_P(Items, ReplyRange,
                         ::testing::Values(RangeCase{"", true}, RangeCase{"abc", true}, RangeCase{"-5m", true},
                                           RangeCase{"3.4028234e38", true}, RangeCase{"-3.4028234e38", true},
                                           RangeCase{"3.4028236e38", false}, RangeCase{"3.4028235e38", true},
                                           RangeCase{"3.4028235677973366e38", false},
                                           RangeCase{"3.4028235677973362e38", true}, RangeCase{"1e39", false},
                                           RangeCase{"-1e39f", false}, RangeCase{"1e400", false},
                                           RangeCase{"1e-400", true}, RangeCase{"1e-50", true},
                                           RangeCase{"&H" + std::string(32, 'F'), false},
                                           RangeCase{"&H" + std::string(31, 'F'), true}),
                         [](const auto& info) { return ::quorvel::testing::nameOf(info.param.item); });

}  // namespace
}  // namespace quorvel
