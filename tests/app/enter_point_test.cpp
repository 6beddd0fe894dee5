#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "support/scripted_device.h"
#include "support/test_names.h"

namespace quorvel {
namespace {

using testing::ScriptedDevice;

const std::string kXPrompt = " Distance to centerpole; X Coordinate  :";
const std::string kYPrompt = " Distance above ground;  Y Coordinate  :";

struct PointCase {
  std::string xReply;
  std::string yReply;
  float pointX;
  float pointY;
  bool feetAfter;
};

void PrintTo(const PointCase& c, std::ostream* out) { *out << '[' << c.xReply << "] [" << c.yReply << ']'; }

// Runs the program's coordinate dialogue once, for the two replies.
struct Dialogue {
  explicit Dialogue(const PointCase& c) : device(c.xReply + "\n" + c.yReply + "\n"), program(device) {
    point = program.readPoint();
  }
  ScriptedDevice device;
  Program program;
  ObservationPoint point;
};

class CoordinateDialogue : public ::testing::TestWithParam<PointCase> {};

TEST_P(CoordinateDialogue, StoresTheMeterReadingPlusTheOffsetRoundedOnce) {
  const PointCase& c = GetParam();
  Dialogue dialogue(c);
  EXPECT_EQ(dialogue.point.x, c.pointX) << std::hexfloat << dialogue.point.x;
  EXPECT_EQ(dialogue.point.y, c.pointY) << std::hexfloat << dialogue.point.y;
  EXPECT_EQ(dialogue.program.line().unit == Unit::Feet, c.feetAfter);
}

constexpr float kOffset = 0x1.4f8b58p-17F;  // the single 1E-05

INSTANTIATE_TEST_SUITE_P(Replies, CoordinateDialogue,
                         ::testing::Values(PointCase{"80f", "6f", 0x1.8624e8p+4F, 0x1.d42ce4p+0F,
                                                     true},  // 24.38401 and 1.82881
                                                             // The Y reply is read in the unit the X reply switched to.
                                           PointCase{"80f", "6", 0x1.8624e8p+4F, 0x1.d42ce4p+0F, true},
                                           PointCase{"", "", kOffset, kOffset, false},
                                           PointCase{"0", "0m", kOffset, kOffset, false},
                                           PointCase{"abc", "6", kOffset, 0x1.80002ap+2F, false}),
                         [](const auto& info) {
                           return ::quorvel::testing::nameOf(info.param.xReply) + "_" +
                                  ::quorvel::testing::nameOf(info.param.yReply);
                         });

// Replies whose coordinate differs when the offset is added in single
// precision: the sum is formed in double and rounded once.
struct OffsetCase {
  std::string reply;
  double meters;  // the reading of the meter text the entry leaves
  float point;
};

void PrintTo(const OffsetCase& c, std::ostream* out) { *out << '[' << c.reply << ']'; }

class CoordinateOffset : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(CoordinateOffset, IsAddedInDoublePrecision) {
  const OffsetCase& c = GetParam();
  Dialogue dialogue(PointCase{c.reply, c.reply, 0, 0, false});
  const float inSingle = static_cast<float>(c.meters) + 1E-05F;
  ASSERT_NE(inSingle, c.point) << "the case must tell the two sums apart";
  EXPECT_EQ(dialogue.point.x, c.point) << std::hexfloat << dialogue.point.x;
  EXPECT_EQ(dialogue.point.y, c.point) << std::hexfloat << dialogue.point.y;
}

INSTANTIATE_TEST_SUITE_P(Replies, CoordinateOffset,
                         ::testing::Values(OffsetCase{"24.38", 24.38, 0x1.861486p+4F},
                                           OffsetCase{"-80f", -24.384, -0x1.8624d2p+4F},
                                           OffsetCase{"1e3f", 304.8, 0x1.30cccep+8F},
                                           OffsetCase{"9.99m", 9.99, 0x1.3fae2ap+3F},
                                           OffsetCase{"-.00001", -0.00001, -0x1.1c6d1ep-42F}),
                         [](const auto& info) { return ::quorvel::testing::nameOf(info.param.reply); });

TEST(CoordinateDialogue, AsksForXThenYOnTheRowsBelowTheMenu) {
  // A whole run from the main menu, ending where the script does.
  ScriptedDevice device("x80f\n6f\n");
  Program program(device);
  program.run();
  // The screen at the wait for the Enter of the Y reply.
  const Screen& screen = device.shown.at(7);
  int row = 0;
  for (int r = 1; r <= kTextRows; ++r) {
    if (screen.trimmedRowText(r) == kXPrompt + "? 80f") {
      row = r;
    }
  }
  ASSERT_GT(row, 0) << "the X reply follows its prompt";
  EXPECT_EQ(screen.trimmedRowText(row + 1), kYPrompt + "? 6f");
  EXPECT_EQ(screen.cursor, (Cursor{row + 1, 45, false}));
  EXPECT_EQ(kXPrompt.size(), 40U);
  EXPECT_EQ(kYPrompt.size(), 40U);
}

}  // namespace
}  // namespace quorvel
