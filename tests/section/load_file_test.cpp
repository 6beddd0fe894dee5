/*
 * Tests readTime, timeText and readLoadFile. A time becomes a count of hours plus a flag that
 * tells whether it was written as a date, and timeText needs both to write it back. Whole files go
 * through the read helper, which supplies the file name and the source names; a good file is
 * compared by its weights and columns, a bad one by the exact message of the SectionError it
 * throws.
 */
#include "section/load_file.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "section/section_file.h"
#include "support/test_names.h"

// The load file: its times in either form, each row's length of time, and
// every refusal one line naming the file and the line.

namespace {

using quorvel::section::LoadColumnKind;
using quorvel::section::LoadSeries;
using quorvel::section::readLoadFile;
using quorvel::section::readTime;
using quorvel::section::SectionError;
using quorvel::section::timeText;

// A column is accepted only if its name, less _phase or _kv, stands in this list. The refusal of
// L2 below prints the list in this order, so a change here changes that message too.
const std::vector<std::string> kSources{"A1", "B1", "C1", "L1", "SW"};

LoadSeries read(const std::string& text) {
  std::istringstream in(text);
  return readLoadFile(in, "loads.csv", kSources);
}

struct TimeCase {
  const char* text;
  double hours;  // since 1970-01-01 00:00 UTC
  bool dates;
};

class LoadTimes : public ::testing::TestWithParam<TimeCase> {};

// An offset is taken off to reach UTC: 02:00+02:00 on 2026-01-01 and 19:00-0500 on the day before
// are both 2026-01-01 00:00, or 20454 * 24 hours.
TEST_P(LoadTimes, ReadAsHoursSinceTheEpoch) {
  // No case expects -1, so a readTime that returned true without setting the hours would fail.
  double hours = -1;
  bool dates = false;
  ASSERT_TRUE(readTime(GetParam().text, hours, dates));
  EXPECT_NEAR(hours, GetParam().hours, 1e-9);
  EXPECT_EQ(dates, GetParam().dates);
}

// 2026-01-01 is day 20454 since 1970-01-01.
INSTANTIATE_TEST_SUITE_P(Forms, LoadTimes,
                         ::testing::Values(TimeCase{"1970-01-01 00:00", 0, true},
                                           TimeCase{"1970-01-02T01:30", 25.5, true},
                                           TimeCase{"2026-01-01T00:00:00Z", 20454 * 24.0, true},
                                           TimeCase{"2026-01-01T02:00:00+02:00", 20454 * 24.0, true},
                                           TimeCase{"2025-12-31 19:00-0500", 20454 * 24.0, true},
                                           TimeCase{"2024-02-29 12:00:36", 19782 * 24 + 12.01, true},
                                           TimeCase{"8759.5", 8759.5, false}, TimeCase{"-2", -2, false}));

TEST(LoadTimeText, GivesDatesBackInUtc) {
  EXPECT_EQ(timeText(20454 * 24.0 + 13.5, true), "2026-01-01T13:30:00Z");
  // The 0.01 hour is 36 seconds, but the sum has no exact double, so the seconds come out near 36
  // and the text must still say 36.
  EXPECT_EQ(timeText(19782 * 24 + 12.01, true), "2024-02-29T12:00:36Z");
  EXPECT_EQ(timeText(0.25, false), "0.25");
}

TEST(LoadFile, EachRowHoldsUntilTheNextAndTheLastAsLongAsTheOneBefore) {
  const LoadSeries series = read("time,L1,A1_phase,L1_kv\n0,100,0,138\n1,200,5,138\n4,150,10,140\n");
  ASSERT_EQ(series.hours.size(), 3U);
  // The times 0, 1 and 4 give 1 - 0 = 1 and 4 - 1 = 3; the last row has no next one and repeats
  // the 3.
  EXPECT_EQ(series.weights, (std::vector<double>{1, 3, 3}));
  // The time column is not counted, so index 0 is L1.
  ASSERT_EQ(series.columns.size(), 3U);
  EXPECT_EQ(series.columns[0].kind, LoadColumnKind::Amps);
  EXPECT_EQ(series.columns[1].source, "A1");
  EXPECT_EQ(series.columns[1].kind, LoadColumnKind::Phase);
  EXPECT_EQ(series.columns[2].kind, LoadColumnKind::Kv);
  EXPECT_EQ(series.columns[0].values, (std::vector<double>{100, 200, 150}));
}

struct BadFile {
  const char* what;
  std::string text;
  std::string message;
};

class BadLoadFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadLoadFiles, AreRefusedInOneLineAtTheirLine) {
  try {
    (void)read(GetParam().text);
    FAIL() << "read";
  } catch (const SectionError& refused) {
    // The whole message must match, so any change of wording in the reader needs the same change
    // in the table below.
    EXPECT_EQ(std::string(refused.what()), GetParam().message);
  }
}

// 2026-02-30 has the right form and fails only on the calendar. The advice for 138000 is the value
// divided by 1000, 138. With no row to name, the last case reports the header's line, which is 2
// because of the comment above it. Each case's first text becomes its test name, and GoogleTest
// needs those to differ.
INSTANTIATE_TEST_SUITE_P(
    Refusals, BadLoadFiles,
    ::testing::Values(
        BadFile{"a column naming no source", "time,L1,L2\n0,1,2\n",
                "loads.csv:1: column \"L2\" names no circuit or conductor of the sources (there are \"A1\", \"B1\", "
                "\"C1\", \"L1\", \"SW\"; NAME_phase and NAME_kv give a current's angle and a voltage)"},
        BadFile{"times not increasing", "time,L1\n0,1\n2,1\n2,1\n",
                "loads.csv:4: time \"2\" is not after the row before's"},
        BadFile{"times going back", "time,L1\n2026-01-01 01:00,1\n2026-01-01 00:00,1\n",
                "loads.csv:3: time \"2026-01-01 00:00\" is not after the row before's"},
        BadFile{"a cell not a number", "time,L1\n0,1\n1,lots\n", "loads.csv:3: column L1: \"lots\" is not a number"},
        BadFile{"a cell not a time", "time,L1\n0,1\nnoon,1\n",
                "loads.csv:3: time \"noon\" is not a time: give a date and time as 2026-01-31 14:00 (ISO 8601) or "
                "hours as a number"},
        BadFile{"a day not in its month", "time,L1\n2026-02-30 00:00,1\n",
                "loads.csv:2: time \"2026-02-30 00:00\" is not a time: give a date and time as 2026-01-31 14:00 "
                "(ISO 8601) or hours as a number"},
        BadFile{"both forms of time", "time,L1\n0,1\n2026-01-01 00:00,1\n",
                "loads.csv:3: time \"2026-01-01 00:00\" is a date, but the file's first time is hours"},
        BadFile{"a row too short", "time,L1,A1\n0,1,2\n1,1\n", "loads.csv:3: 2 cells, but the header names 3"},
        BadFile{"a row too long", "time,L1\n0,1,2\n", "loads.csv:2: 3 cells, but the header names 2"},
        BadFile{"no time column", "L1,time\n1,0\n", "loads.csv:1: the first column must be time"},
        BadFile{"a column twice", "time,L1,L1\n0,1,1\n", "loads.csv:1: column \"L1\" is given twice"},
        BadFile{"a voltage below 0", "time,L1_kv\n0,-1\n", "loads.csv:2: column L1_kv: \"-1\" must not be negative"},
        BadFile{"a voltage in volts", "time,L1_kv\n0,138\n1,138000\n",
                "loads.csv:3: column L1_kv: \"138000\" kV is above 2000 kV, more than any line's voltage: give "
                "kilovolts, not volts (138)"},
        BadFile{"no row", "# loads\ntime,L1\n", "loads.csv:2: no time: the file has no row"}),
    [](const auto& info) { return ::quorvel::testing::nameOf(info.param.what); });

}  // namespace
