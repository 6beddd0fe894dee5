/*
 * Checks the arithmetic behind a progress display: the seconds left, worked out from timed counts
 * of points, and the line of text that shows them.
 */
#include "run/progress.h"

#include <gtest/gtest.h>

namespace quorvel::profile {
namespace {

TEST(RateEstimate, CountsOnlyWhatCameAfterItsFirstLook) {
  RateEstimate rate;
  // Two seconds of start-up, then 1000 points a second.
  rate.look(2.0, 0);
  EXPECT_FALSE(rate.secondsLeft(10000));
  rate.look(3.0, 1000);
  ASSERT_TRUE(rate.secondsLeft(10000));
  EXPECT_DOUBLE_EQ(*rate.secondsLeft(10000), 9.0);
  // 3000 points in the 3 seconds since the first look leave 7000 at 1000 a second.
  rate.look(5.0, 3000);
  EXPECT_DOUBLE_EQ(*rate.secondsLeft(10000), 7.0);
}

TEST(RateEstimate, WaitsForPointsAndTimeBetweenTwoLooks) {
  RateEstimate rate;
  rate.look(1.0, 500);
  rate.look(1.0, 600);
  EXPECT_FALSE(rate.secondsLeft(1000));
  rate.look(2.0, 500);
  EXPECT_FALSE(rate.secondsLeft(1000));
}

TEST(ProgressLine, ShowsTheBarTheFractionAndTheTimeLeft) {
  // 7.2 seconds shows as 0:08, not 0:07.
  EXPECT_EQ(progressLine(0.5, 7.2, 10), "[#####     ]  50%  0:08 left");
  EXPECT_EQ(progressLine(0.25, 3725, 4), "[#   ]  25%  1:02:05 left");
}

}  // namespace
}  // namespace quorvel::profile
