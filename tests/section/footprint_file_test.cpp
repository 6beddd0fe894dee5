/*
 * Checks readFootprints on CSV text held in the tests. Two tests read good text and compare the
 * polygons it gives, whose corners come back in meters whatever unit the header or the cell names.
 * The third runs a table of faulty texts and compares the start of each SectionError's message,
 * which opens with the file name and the line.
 */
#include "section/footprint_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "section/section_file.h"

namespace quorvel::section {
namespace {

TEST(FootprintFile, ReadsPolygonsInOrderWithUnitsAndComments) {
  const std::string text =
      "# two houses\r\n"
      "Name,x_ft,y\r\n"
      "house A,0,0\r\n"
      "house A,100,0\r\n"
      "house A,100,12.5m\r\n"
      "\"yard, school\",1,-1\r\n"
      "\"yard, school\",5,-1\r\n"
      "\"yard, school\",5,3\r\n"
      "\"yard, school\",3,1\r\n"
      "\"yard, school\",1,3\r\n"
      "\"yard, school\",1,-1\r\n";  // the first corner again: the same polygon
  const std::vector<Footprint> footprints = readFootprints(text, "f.csv");
  ASSERT_EQ(footprints.size(), 2U);
  EXPECT_EQ(footprints[0].name, "house A");
  EXPECT_EQ(footprints[0].line, 3);
  ASSERT_EQ(footprints[0].corners.size(), 3U);
  // The header's x_ft puts bare numbers in feet: 100 * 0.3048 = 30.48 m.
  EXPECT_DOUBLE_EQ(footprints[0].corners[1].xM, 30.48);
  EXPECT_EQ(footprints[0].corners[2].yM, 12.5);
  EXPECT_EQ(footprints[1].name, "yard, school");
  EXPECT_EQ(footprints[1].line, 6);
  // Six rows give five corners, since the row that closes the ring is dropped.
  ASSERT_EQ(footprints[1].corners.size(), 5U);
  EXPECT_DOUBLE_EQ(footprints[1].corners[3].xM, 0.9144);
  EXPECT_EQ(footprints[1].corners[3].yM, 1);
}

TEST(FootprintFile, ReadsDecimalCommasBetweenSemicolons) {
  const std::vector<Footprint> footprints = readFootprints("name;x;y\na;0,5;0\na;2;0\na;2;1,25\n", "f");
  ASSERT_EQ(footprints.size(), 1U);
  EXPECT_EQ(footprints[0].corners[0].xM, 0.5);
  EXPECT_EQ(footprints[0].corners[2].yM, 1.25);
}

struct Refusal {
  std::string text;
  std::string message;
};

TEST(FootprintFile, RefusesEachFaultAtItsLine) {
  const std::vector<Refusal> cases{
      {"", "f:1: the file is empty"},
      {"name,x\n", "f:1: missing column y"},
      {"name,x,y,z\n", "f:1: unknown column \"z\""},
      {"name,x,y,x_ft\n", "f:1: column x is given twice"},
      {"name,x,y\n", "f:1: no footprint"},
      {"name,x,y\na,0,0\na,1,0\n", "f:2: footprint \"a\" has 2 corners: a polygon needs three at least"},
      {"name,x,y\na,0,0\na,1,0\na,0,0\n", "f:2: footprint \"a\" has 2 corners"},
      {"name,x,y\na,0,0\na,1,0\na,1,1\nb,5,5\n", "f:5: footprint \"b\" has 1 corner"},
      {"name,x,y\na,0,0\na,one,0\n", "f:3: column x: \"one\" is not a length"},
      {"name,x,y\na,0,0\na,,0\n", "f:3: column x: a value is needed"},
      {"name,x,y\n,0,0\n", "f:2: column name: a value is needed"},
      {"name,x,y\na,0,0,7\n", "f:2: cell 4 (\"7\") has no column in the header"},
      {"name,x,y\na,0,0\na,0,0\n", "f:3: footprint \"a\": this corner is at the place of the one before"},
      {"name,x,y\na,0,0\na,10,10\na,10,0\na,0,10\n",
       "f:4: footprint \"a\": its edge from line 4 meets its edge from line 2"},
      {"name,x,y\na,0,0\na,1,1\na,2,2\n", "f:2: footprint \"a\" encloses no area"},
      {"name,x,y\na,0,0\na,1,0\na,1,1\nb,5,5\nb,6,5\nb,6,6\na,9,9\n",
       "f:8: footprint \"a\" has corners apart from its others"},
      {"name,x,y\na,0,0\na,1,0\na,\"1\n", "f:4: a quoted cell is not closed"},
  };
  for (const Refusal& c : cases) {
    try {
      (void)readFootprints(c.text, "f");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const SectionError& e) {
      // Only as many characters as the case holds are compared, so a case may stop before the
      // message does; a failure prints it whole.
      EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message) << e.what();
    }
  }
}

}  // namespace
}  // namespace quorvel::section
