/*
 * Tests how section files describe cable sheaths and open conductors, from CSV text through the
 * reader to conductors and back through the writer. Accepted files are checked for which
 * conductors have an induced current and which carry none. Written text is checked for the
 * optional columns, and a sheath is read back from it. Refused files are compared with their whole
 * message, line number included. The rows are built on a shared header and mostly on one buried
 * core.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/conductor.h"
#include "section/section_file.h"
#include "section/section_writer.h"
#include "support/test_names.h"

namespace quorvel::section {
namespace {

// Rows are matched to these twelve columns by position, so a row needs eleven commas; one too few
// or too many would test another column than the one meant.
const std::string kHeader = "name,x,y,amps,kv,diameter,resistance_ohm_km,sheath_of,bonding,open,shielded,gmr\n";
const std::string kCore = "A,0,-1,100,11,0.03,,,,,,\n";

// The conductors keep the order of the rows: A, SA, B, SB, fence are indices 0 to 4.
TEST(CableSheathFile, ReadsSheathsAndOpenConductors) {
  const SectionFile file = readSection(kHeader + kCore +
                                           "SA,0,-1,,,60mm,0.2,A,both-ends,,,\n"
                                           "B,1,-1,100,11,0.03,,,,,,\n"
                                           "SB,1,-1,,,0.06,,B,single-point,,,\n"
                                           "fence,5,1.2,,,4mm,,,,yes,,\n",
                                       "c.csv");
  ASSERT_EQ(file.conductors.size(), 5U);
  const Conductor& bothEnds = file.conductors[1];
  EXPECT_EQ(bothEnds.sheathOf, "A");
  EXPECT_EQ(bothEnds.bonding, kBothEnds);
  // Given as "60mm" in the file: a unit is converted to metres, while a bare number such as SB's
  // 0.06 already is in metres.
  EXPECT_DOUBLE_EQ(bothEnds.diameterM, 0.06);
  EXPECT_TRUE(bothEnds.induced);  // a grounded loop: its current is solved
  const Conductor& singlePoint = file.conductors[3];
  // Bonded at one point, the sheath forms no closed loop, so no current is induced. That is also
  // why SB may leave its resistance blank.
  EXPECT_FALSE(singlePoint.induced);
  EXPECT_TRUE(carriesNoCurrent(singlePoint));
  const Conductor& fence = file.conductors[4];
  EXPECT_TRUE(fence.open);
  EXPECT_FALSE(fence.induced);
  // Open and single-point conductors arrive at the same answer here by different columns; neither
  // is marked as induced.
  EXPECT_TRUE(carriesNoCurrent(fence));
  // The counter-example: a core with 100 A, without which a function that said yes to everything
  // would pass.
  EXPECT_FALSE(carriesNoCurrent(file.conductors[0]));
  EXPECT_TRUE(file.warnings.empty());
}

// An open conductor's resistance and gmr (a fence wire described whole)
// neither induce a current in it nor make a slip of its current of 0.
TEST(CableSheathFile, AnOpenConductorWithAResistanceCarriesNoCurrent) {
  // Once with the gmr left blank and once with it given; the text lands in the last column of the
  // fence's row.
  for (const std::string gmr : {"", "1mm"}) {
    const SectionFile file = readSection(kHeader + kCore + "fence,5,1.2,,,4mm,2.5,,,yes,," + gmr + "\n", "c.csv");
    EXPECT_FALSE(file.conductors[1].induced) << gmr;
    // gtest evaluates the streamed text only when the expectation fails, so front() is reached
    // only if there is a warning to show.
    EXPECT_TRUE(file.warnings.empty()) << gmr << file.warnings.front();
  }
}

// A file with sheaths writes their columns; one without is written as it
// was before they were known.
TEST(CableSheathFile, WritesTheColumnsOnlyWhenGiven) {
  // The third kind of bonding, not covered by the reading test above.
  const SectionFile sheathed = readSection(kHeader + kCore + "SA,0,-1,,,0.06,0.2,A,cross-bonded,,,\n", "c.csv");
  const std::string text = sectionText(sheathed.conductors);
  // Only the header is compared, up to the first line break. The two sheath columns are appended
  // after the usual ones, and no open column appears because no conductor is open.
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "name,circuit,x,y,amps,phase,current_phase,kv,diameter,bundle,bundle_diameter,shielded,resistance_ohm_km,"
            "gmr,sheath_of,bonding");
  // The sheath's amps and phases are written blank, as the reader refuses a current given for a
  // sheath. Its voltage goes out as 0 and its diameter in metres.
  EXPECT_NE(text.find("\nSA,,0,-1,,,,0,0.06,1,,no,0.2,,A,cross-bonded\n"), std::string::npos) << text;
  // Reading the written text again shows that the writer's columns and words are ones the reader
  // accepts, with the bonding and the core's name intact.
  const SectionFile again = readSection(text, "again.csv");
  EXPECT_EQ(again.conductors[1].bonding, kCrossBonded);
  EXPECT_EQ(again.conductors[1].sheathOf, "A");

  // One open conductor is enough to bring in the column. No sheath is present, so sheath_of and
  // bonding stay away: the two additions are independent.
  const SectionFile open = readSection("name,x,y,diameter,open\nF,0,1,0.004,yes\nG,1,1,0.004,no\n", "o.csv");
  const std::string openText = sectionText(open.conductors);
  EXPECT_EQ(openText.substr(0, openText.find('\n')),
            "name,circuit,x,y,amps,phase,current_phase,kv,diameter,bundle,bundle_diameter,shielded,resistance_ohm_km,"
            "gmr,open");
  // The "yes" must be the last field of F's row, directly before the row of G.
  EXPECT_NE(openText.find(",yes\nG,"), std::string::npos) << openText;

  // With neither sheath nor open conductor the header ends at gmr.
  const SectionFile plain = readSection(std::string("name,x,y,amps\nA,0,10,5\n"), "p.csv");
  const std::string plainText = sectionText(plain.conductors);
  EXPECT_EQ(plainText.substr(0, plainText.find('\n')),
            "name,circuit,x,y,amps,phase,current_phase,kv,diameter,bundle,bundle_diameter,shielded,resistance_ohm_km,"
            "gmr");
}

struct BadSheathFile {
  const char* what;
  std::string rows;
  std::string message;  // the whole message
};

class BadSheathFiles : public ::testing::TestWithParam<BadSheathFile> {};

TEST_P(BadSheathFiles, AreRefusedInOneLineNamingTheLine) {
  try {
    (void)readSection(kHeader + GetParam().rows, "s.csv");
    // Without this a file read without complaint would pass the test, since nothing else here
    // fails when no exception comes.
    ADD_FAILURE() << "accepted";
  } catch (const SectionError& refused) {
    // Only a SectionError is caught; an exception of another type leaves the test body and is
    // reported by gtest as a failure.
    EXPECT_EQ(std::string(refused.what()), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    CableSheathFile, BadSheathFiles,
    ::testing::Values(
        BadSheathFile{"a sheath of no conductor", kCore + "S,0,-1,,,0.06,0.1,X,both-ends,,,\n",
                      "s.csv:3: conductor \"S\" is a sheath (column sheath_of) of no other conductor: sheath_of names "
                      "its core by its name"},
        BadSheathFile{"a sheath of itself", kCore + "S,0,-1,,,0.06,0.1,S,both-ends,,,\n",
                      "s.csv:3: conductor \"S\" is a sheath (column sheath_of) of no other conductor: sheath_of names "
                      "its core by its name"},
        BadSheathFile{"a sheath of an overhead conductor",
                      "A,0,10,100,11,0.03,,,,,,\nS,0,10,,,0.06,0.1,A,both-ends,,,\n",
                      "s.csv:3: conductor \"S\" is a sheath (column sheath_of) of conductor \"A\" (line 2), which is "
                      "no cable: a core lies below the ground (column y) or is shielded (column shielded)"},
        BadSheathFile{"a sheath of a sheath",
                      kCore + "S,0,-1,,,0.06,0.1,A,both-ends,,,\nT,0,-1,,,0.07,0.1,S,both-ends,,,\n",
                      "s.csv:4: conductor \"T\" is a sheath (column sheath_of) of conductor \"S\" (line 3), which is "
                      "no cable: a core lies below the ground (column y) or is shielded (column shielded)"},
        BadSheathFile{"a sheath smaller than its core", kCore + "S,0,-1,,,0.02,0.1,A,both-ends,,,\n",
                      "s.csv:3: conductor \"S\" is a sheath (column sheath_of) whose mean diameter (column diameter) "
                      "is not above that of its core conductor \"A\" (line 2)"},
        BadSheathFile{"a sheath without a diameter", kCore + "S,0,-1,,,,0.1,A,both-ends,,,\n",
                      "s.csv:3: conductor \"S\" is a sheath (column sheath_of) whose mean diameter (column diameter) "
                      "is not above that of its core conductor \"A\" (line 2)"},
        BadSheathFile{"two sheaths of one core",
                      kCore + "S,0,-1,,,0.06,0.1,A,both-ends,,,\nT,0,-1,,,0.07,0.1,A,single-point,,,\n",
                      "s.csv:4: conductor \"T\" is a sheath (column sheath_of) of the core that conductor \"S\" (line "
                      "3) is the sheath of: a core has one sheath"},
        BadSheathFile{"a sheath away from its core", kCore + "S,0.5,-1,,,0.06,0.1,A,single-point,,,\n",
                      "s.csv:3: conductor \"S\" is a sheath (column sheath_of) away from its core conductor \"A\" "
                      "(line 2): a sheath stands at its core's place (columns x, y)"},
        BadSheathFile{"an unknown bonding", kCore + "S,0,-1,,,0.06,0.1,A,bonded,,,\n",
                      "s.csv:3: column bonding: \"bonded\" is not a bonding: both-ends, single-point or "
                      "cross-bonded"},
        BadSheathFile{"a bonding in capitals", kCore + "S,0,-1,,,0.06,0.1,A,Both-Ends,,,\n",
                      "s.csv:3: column bonding: \"Both-Ends\" is not a bonding: both-ends, single-point or "
                      "cross-bonded"},
        BadSheathFile{"a sheath without a bonding", kCore + "S,0,-1,,,0.06,0.1,A,,,,\n",
                      "s.csv:3: conductor \"S\" is a sheath (column sheath_of) without a bonding (column bonding): "
                      "both-ends, single-point or cross-bonded"},
        BadSheathFile{"a bonding without a sheath", "A,0,-1,100,11,0.03,,,single-point,,,\n",
                      "s.csv:2: conductor \"A\" has a bonding (column bonding) but is no sheath (column sheath_of): "
                      "only a sheath is bonded"},
        BadSheathFile{"a sheath with a current", kCore + "S,0,-1,50,,0.06,0.1,A,both-ends,,,\n",
                      "s.csv:3: column amps: a sheath's current is not given: bonded both-ends it is induced, "
                      "otherwise it is none"},
        BadSheathFile{"a sheath with a voltage", kCore + "S,0,-1,,11,0.06,0.1,A,single-point,,,\n",
                      "s.csv:3: conductor \"S\" is a sheath, a tube of its mean diameter and resistance grounded "
                      "through its bonding: it takes no gmr, bundle, bundle_diameter, kv or open"},
        BadSheathFile{"a sheath with a gmr", kCore + "S,0,-1,,,0.06,0.1,A,both-ends,,,0.01\n",
                      "s.csv:3: conductor \"S\" is a sheath, a tube of its mean diameter and resistance grounded "
                      "through its bonding: it takes no gmr, bundle, bundle_diameter, kv or open"},
        BadSheathFile{"an open sheath", kCore + "S,0,-1,,,0.06,0.1,A,single-point,yes,,\n",
                      "s.csv:3: conductor \"S\" is a sheath, a tube of its mean diameter and resistance grounded "
                      "through its bonding: it takes no gmr, bundle, bundle_diameter, kv or open"},
        BadSheathFile{"a sheath bonded at both ends without a resistance", kCore + "S,0,-1,,,0.06,,A,both-ends,,,\n",
                      "s.csv:3: conductor \"S\" is a sheath bonded both-ends without a resistance (column "
                      "resistance): its induced current needs one"},
        BadSheathFile{"an open conductor with a current", "F,0,1,5,,0.03,,,,yes,,\n",
                      "s.csv:2: column amps: an open conductor carries no current"},
        BadSheathFile{"an open conductor with a voltage", "F,0,1,,11,0.03,,,,yes,,\n",
                      "s.csv:2: conductor \"F\" is open (column open) but has a current (column amps) or a voltage "
                      "(column kv): an open conductor carries neither"},
        BadSheathFile{"another conductor at a core's place", kCore + "B,0,-1,100,11,0.03,,,,,,\n",
                      "s.csv:3: conductor \"B\" stands at the same place (columns x, y) as conductor \"A\" (line 2)"}),
    [](const ::testing::TestParamInfo<BadSheathFile>& info) { return ::quorvel::testing::nameOf(info.param.what); });

}  // namespace
}  // namespace quorvel::section
