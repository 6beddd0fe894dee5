/*
 * Tests the round trip from pole file text to a KeptPoleFile and back. The text is read onto the
 * default table, a copy of that table is changed as a run would change it, and keptPoleFileText
 * merges the copy into the original text. The result is compared byte for byte and then read
 * again, since a file that looks right but reads back differently would lose the run's values. Two
 * further tests push a line past the length limit, where the comment has to move.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>

#include "default_table.h"
#include "engine/electric_slots.h"
#include "model/line_model.h"
#include "pole/pole.h"
#include "pole/pole_file_writer.h"
#include "values/plain_value.h"

// A pole file read and saved again: every byte it had stays but the values
// the run changed, and the saved file reads back to the run's table.

namespace quorvel {
namespace {

using testing::defaults;

// Every read starts from the same default table, so slots the text does not give have equal values
// before and after a save.
KeptPoleFile kept(const std::string& text) {
  std::istringstream in(text);
  return readKeptPoleFile(in, "my.pole", defaults());
}

// The change function stands in for the run: it edits the table that was read, and saved is the
// full file text expected afterwards.
struct KeptCase {
  const char* name;
  const char* file;
  std::function<void(ConductorTable&)> change;
  const char* saved;
};

class KeptPoleFileText : public ::testing::TestWithParam<KeptCase> {};

// Saves twice. The first save must give the expected bytes; the second, made from the saved text
// with the same table, must change nothing, so repeated saves cannot drift.
TEST_P(KeptPoleFileText, ChangesOnlyTheChangedValues) {
  const KeptPoleFile read = kept(GetParam().file);
  // A copy, so that read keeps the values the file gave while the changes go into the other table.
  // The save gets both.
  ConductorTable table = read.table;
  GetParam().change(table);
  const std::string saved = keptPoleFileText(read, table);
  EXPECT_EQ(saved, GetParam().saved);

  // Read again, the saved file gives the run's table, slots 10 and 11
  // starting their phase and current afresh.
  const KeptPoleFile again = kept(saved);
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    // The phase and current of these two slots are not written by a save, so after the second read
    // they are back at the defaults. Their arm and height are compared like those of the other
    // slots.
    const bool computed = slot == kNeutralSlot || slot == kUndergroundSlot;
    EXPECT_EQ(again.table[slot].phaseDeg, computed ? defaults()[slot].phaseDeg : table[slot].phaseDeg) << slot;
    EXPECT_EQ(again.table[slot].amps, computed ? defaults()[slot].amps : table[slot].amps) << slot;
    EXPECT_EQ(again.table[slot].armM, table[slot].armM) << slot;
    EXPECT_EQ(again.table[slot].heightM, table[slot].heightM) << slot;
  }
  EXPECT_EQ(keptPoleFileText(again, table), saved) << "a second save changes nothing";
}

// Mixes what a rewrite could easily lose: a byte-order mark, CR LF line ends, an empty line,
// comments, tabs, and columns lined up with runs of blanks.
const char* const kCommented =
    "\xEF\xBB\xBF# slot phase amps arm    height kv   diameter bundle bundle-diameter\r\n"
    "1      120   300  -8f    70f    230  1.108in  2      18in  # twin\r\n"
    "\r\n"
    "\t# the right circuit follows\r\n"
    "4\t240\t300\t8f\t70f\t230\r\n";

// A shorter value is padded: 5 in place of 300 is followed by two more blanks. A longer one uses
// up blanks: 1234.5 needs three more places than 300, but only two of the three blanks may go, so
// the rest of the line moves by one. Feet are kept for 72.5f, but 0.01 m would take more digits in
// feet and is written in meters.
INSTANTIATE_TEST_SUITE_P(
    Saves, KeptPoleFileText,
    ::testing::Values(KeptCase{"NothingChangedKeepsEveryByte", kCommented, [](ConductorTable&) {}, kCommented},
                      KeptCase{"TheCrestOfSlotsTenAndElevenIsNotWritten", "10 - - 0.5 6\n11 - - 1 -2\n",
                               [](ConductorTable& t) {
                                 // These changes must not reach the file: the expected text is the
                                 // input, with its dashes in the phase and amps columns.
                                 t[10].phaseDeg = 12.5F;
                                 t[10].amps = 35;
                                 t[11].amps = 3;
                               },
                               "10 - - 0.5 6\n11 - - 1 -2\n"},
                      KeptCase{"AShorterValueKeepsTheColumnsAfterIt", kCommented,
                               [](ConductorTable& t) { t[1].amps = 5; },
                               "\xEF\xBB\xBF# slot phase amps arm    height kv   diameter bundle bundle-diameter\r\n"
                               "1      120   5    -8f    70f    230  1.108in  2      18in  # twin\r\n"
                               "\r\n"
                               "\t# the right circuit follows\r\n"
                               "4\t240\t300\t8f\t70f\t230\r\n"},
                      KeptCase{"ALongerValueTakesBlanksButLeavesOne", "1 120 300   -8f 70f  # upper\n",
                               [](ConductorTable& t) { t[1].amps = 1234.5F; }, "1 120 1234.5 -8f 70f  # upper\n"},
                      KeptCase{"ALengthInFeetStaysInFeet", kCommented,
                               [](ConductorTable& t) { t[4].heightM = *lengthMeters("72.5f"); },
                               "\xEF\xBB\xBF# slot phase amps arm    height kv   diameter bundle bundle-diameter\r\n"
                               "1      120   300  -8f    70f    230  1.108in  2      18in  # twin\r\n"
                               "\r\n"
                               "\t# the right circuit follows\r\n"
                               "4\t240\t300\t8f\t72.5f\t230\r\n"},
                      KeptCase{"ALengthShorterInMetersIsWrittenInMeters", "1 - - -8f 70f\n",
                               [](ConductorTable& t) { t[1].heightM = *lengthMeters("0.01"); }, "1 - - -8f 0.01\n"},
                      KeptCase{"ALengthInMetersKeepsItsSuffix", "7 - - -1m 9\n",
                               [](ConductorTable& t) { t[7].armM = -1.25F; }, "7 - - -1.25m 9\n"},
                      KeptCase{"AKeptValueGetsTheNewOne", "7 - - - -  # left\n",
                               [](ConductorTable& t) { t[7].amps = 50; }, "7 - 50 - -  # left\n"},
                      KeptCase{"ASlotTheFileDoesNotGiveIsAddedAtTheEnd", "# mine\n1 - 100 -2 10.00 - 5mm",
                               [](ConductorTable& t) {
                                 // Slot 8 has no line in this file, so one is appended, with
                                 // dashes for the phase and arm that were not changed. The file
                                 // ends without a line feed, which has to be added first.
                                 t[8].amps = 20;
                                 t[8].heightM = 0.01F;
                               },
                               "# mine\n1 - 100 -2 10.00 - 5mm\n8 - 20 - 0.01  # middle distribution conductor\n"},
                      KeptCase{"AnAddedLineEndsAsTheFilesLinesDo", "1 - 100 - -\r\n",
                               [](ConductorTable& t) { t[5].phaseDeg = 0.5F; },
                               "1 - 100 - -\r\n5 0.5 - - -  # middle right transmission conductor\r\n"},
                      // The single next above 100 needs eight digits.
                      KeptCase{"AValueNeedingEveryDigitReadsBackAsStored", "2 - 100 -2 10.02 - 5mm\n",
                               [](ConductorTable& t) { t[2].amps = std::nextafter(100.0F, 101.0F); },
                               "2 - 100.00001 -2 10.02 - 5mm\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The pair of conductors 2 cm apart that the profile program accepts only
// with their own 5 mm diameters: saved, they keep them.
TEST(KeptPoleFile, KeepsTheElectricColumnsForTheProfileProgram) {
  const std::string file = "1 - 100 -2 10.00 - 5mm\n2 - 100 -2 10.02 - 5mm\n";
  const KeptPoleFile read = kept(file);
  ConductorTable table = read.table;
  // Slot 7 is not in the file, so the save has to add a line while the two lines with the 5 mm
  // diameters stay whole.
  table[7].amps = 80;
  const std::string saved = keptPoleFileText(read, table);
  ConductorTable again = defaults();
  ElectricTable electric = defaultElectricTable();
  std::istringstream in(saved);
  // Reads with an electric table this time, because the conductor table alone would not show
  // whether the diameter column survived.
  readPoleFile(in, "saved.pole", again, electric);
  EXPECT_EQ(electric[1].diameterM, 0.005);
  EXPECT_EQ(electric[2].diameterM, 0.005);
  EXPECT_EQ(again[2].heightM, 10.02F);
  EXPECT_EQ(again[7].amps, 80);
}

// A line at the length limit whose values grow: its comment moves onto a
// line of its own before it, and the file still reads back.
TEST(KeptPoleFile, MovesTheCommentOfALineGrownPastTheLimit) {
  // The values and blanks before the comment take 10 bytes and the comment 4085, so the line is
  // 4095 bytes, one below the limit of 4096. Writing 123.5 over a dash adds four and makes it
  // 4099.
  const std::string comment = "#" + std::string(kLongestPoleFileLine - 12, 'x');
  const std::string file = "1 - - - - " + comment + "\n";
  // Leaves the line feed out of the count, and guards the setup: a line already too long would be
  // refused on the first read.
  ASSERT_LE(file.size() - 1, kLongestPoleFileLine);
  const KeptPoleFile read = kept(file);
  ConductorTable table = read.table;
  table[1].amps = 123.5F;
  const std::string saved = keptPoleFileText(read, table);
  // The blank that stood before the comment stays at the end of the value line.
  EXPECT_EQ(saved, comment + "\n1 - 123.5 - - \n");
  ConductorTable again = defaults();
  std::istringstream in(saved);
  readPoleFile(in, "saved.pole", again);
  EXPECT_EQ(again[1].amps, 123.5F);
}

// The same on a first line after a byte-order mark: the mark stays at the
// start of the file, before the moved comment, not before the values.
TEST(KeptPoleFile, KeepsTheByteOrderMarkFirstWhenTheFirstLineGrows) {
  // Three bytes fewer than in the test before, to make room for the three-byte mark; the line is
  // again 4095 bytes. The new amps and height add four and three.
  const std::string comment = "#" + std::string(kLongestPoleFileLine - 15, 'x');
  const std::string file = std::string(kByteOrderMark) + "1 - - - - " + comment + "\n";
  ASSERT_LE(file.size() - 1, kLongestPoleFileLine);
  const KeptPoleFile read = kept(file);
  ConductorTable table = read.table;
  table[1].amps = 123.5F;
  table[1].heightM = 7.25F;
  const std::string saved = keptPoleFileText(read, table);
  EXPECT_EQ(saved, std::string(kByteOrderMark) + comment + "\n1 - 123.5 - 7.25 \n");
  ConductorTable again = defaults();
  std::istringstream in(saved);
  readPoleFile(in, "saved.pole", again);
  EXPECT_EQ(again[1].amps, 123.5F);
  EXPECT_EQ(again[1].heightM, 7.25F);
}

}  // namespace
}  // namespace quorvel
