/*
 * Checks the --line-constants output from the engine's matrices up to the text a user reads. A
 * small CSV feeder is built with replaceable cells, run through runOf and written by
 * lineConstantsText; the rows or table lines are then compared with a fresh call of lineConstants,
 * with a conversion worked out here or with literal text. One test starts the built program to
 * tell standard output from standard error. The refusal cases spoil single cells or add options
 * and expect one exact message.
 */
#include "engine/line_constants.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "profile_binary.h"
#include "profile_fixture.h"
#include "support/csv_cells.h"
#include "write/line_constants_output.h"

namespace quorvel::profile {
namespace {

using ::quorvel::testing::cell;
using ::quorvel::testing::csvHeader;
using ::quorvel::testing::CsvRow;
using ::quorvel::testing::csvRows;
using testing::ErrorCase;
using testing::errorOf;
using testing::linesOf;
using testing::runOf;

// A 12.47 kV feeder with a neutral grounded at every pole, in feet, and a
// second circuit whose cells each test may change.
std::string feeder(const std::string& aCells = "0.721,0.306,0.0244",
                   const std::string& neutralCells = "0.563,0.592,0.00814", const std::string& secondCircuit = "") {
  return "name,circuit,x_ft,y_ft,amps,phase,kv,diameter_in,resistance_ohm_mi,gmr_ft\n"
         "a,feeder,-2.5,28,300,0,12.47," +
         aCells +
         "\n"
         "b,feeder,2.5,28,300,-120,12.47,0.721,0.306,0.0244\n"
         "c,feeder,5.5,28,300,120,12.47,0.721,0.306,0.0244\n"
         "n,,0,24,,,0," +
         neutralCells + "\n" + secondCircuit;
}

// Three energised phases make this circuit complete, so it has sequence quantities of its own and
// a zero-sequence mutual with the feeder.
const std::string kSecond =
    "a2,tie,30,28,200,0,12.47,0.721,0.306,0.0244\n"
    "b2,tie,35,28,200,-120,12.47,0.721,0.306,0.0244\n"
    "c2,tie,40,28,200,120,12.47,0.721,0.306,0.0244\n";

// The file is passed under the name l.csv because the arguments name it so. The extra options
// follow the fixed ones.
std::vector<CsvRow> constantRows(const std::vector<std::string>& extra, const std::string& file) {
  std::vector<std::string> args{"--section", "l.csv", "--line-constants", "--csv"};
  args.insert(args.end(), extra.begin(), extra.end());
  return csvRows(lineConstantsText(runOf(args, {{"l.csv", file}}), true));
}

// strtod gives back the nearest double, so a cell written with enough digits compares equal to the
// engine's value. An empty cell or a word would read as 0.
double number(const CsvRow& row, const char* column) { return std::strtod(cell(row, column).c_str(), nullptr); }

// The CSV carries the engine's constants of the run's conductors to the
// last digit, each row named by its conductors or sequences and circuit.
TEST(LineConstantsOutput, TheCsvRowsAreTheEnginesConstants) {
  const ProfileRun run = runOf({"--section", "l.csv", "--line-constants", "--csv"},
                               {{"l.csv", feeder("0.721,0.306,0.0244", "0.563,0.592,0.00814", kSecond)}});
  const std::string text = lineConstantsText(run, true);
  EXPECT_EQ(csvHeader(text),
            (std::vector<std::string>{"quantity", "row", "column", "real", "imaginary", "unit", "circuit"}));
  // The constants are worked out again from the conductors and earth the run itself holds, so a
  // difference can come just from the writing. std::get throws if the engine gave back something
  // other than constants.
  const auto constants = std::get<LineConstants>(lineConstants(run.conductors.set, run.earth));
  // The positions here serve as matrix indices and must follow the order of the file. The neutral
  // n is missing since it is grounded and eliminated, which leaves a 6 by 6 matrix.
  const std::vector<std::string> names{"a", "b", "c", "a2", "b2", "c2"};
  std::size_t zPhase = 0;
  std::size_t zSequence = 0;
  std::size_t mutuals = 0;
  for (const CsvRow& row : csvRows(text)) {
    const std::string& quantity = cell(row, "quantity");
    // Turns the name in a cell into its index: "a2" among the names gives 3. A name that isn't
    // listed gives the size of the list, which is past the end of the matrix.
    const auto index = [&](const char* column, const std::vector<std::string>& among) {
      return static_cast<std::size_t>(std::find(among.begin(), among.end(), cell(row, column)) - among.begin());
    };
    // Both phase matrices have the same rows and columns and differ in source and unit. This
    // overhead line has a shunt admittance, so yPhase can be dereferenced; the buried cables
    // further down have none.
    if (quantity == "z_phase" || quantity == "y_phase") {
      const ComplexMatrix& m = quantity == "z_phase" ? constants.zPhase : *constants.yPhase;
      const std::complex<double> value = m(index("row", names), index("column", names));
      EXPECT_EQ(number(row, "real"), value.real());
      EXPECT_EQ(number(row, "imaginary"), value.imag());
      EXPECT_EQ(cell(row, "unit"), quantity == "z_phase" ? "ohm/km" : "S/km");
      zPhase += quantity == "z_phase";
    } else if (quantity == "z_sequence") {
      const std::vector<std::string> sequences{"0", "1", "2"};
      // The circuits are expected in the order they first appear in the file, feeder before tie;
      // the next check confirms that the engine's entry has the same name.
      const std::size_t circuit = cell(row, "circuit") == "feeder" ? 0 : 1;
      EXPECT_EQ(cell(row, "circuit"), constants.circuits[circuit].circuit);
      const std::complex<double> value =
          constants.circuits[circuit].zSequence(index("row", sequences), index("column", sequences));
      EXPECT_EQ(number(row, "real"), value.real());
      ++zSequence;
    } else if (quantity == "z_zero_mutual") {
      EXPECT_EQ(cell(row, "row"), "feeder");
      EXPECT_EQ(cell(row, "column"), "tie");
      EXPECT_EQ(number(row, "imaginary"), constants.mutuals[0].z.imag());
      ++mutuals;
    }
  }
  // The loop alone would pass on an empty CSV, so the rows are counted: 6 x 6 = 36 phase
  // impedances, 2 circuits x 9 = 18 sequence values and one mutual for the single pair of
  // circuits.
  EXPECT_EQ(zPhase, 36U);
  EXPECT_EQ(zSequence, 18U);
  EXPECT_EQ(mutuals, 1U);
}

// With --units ft every value is per mile: the value per km times 1.609344.
TEST(LineConstantsOutput, PerMileIsPerKilometreTimesAMile) {
  // Both runs read the same file with its columns in feet, so --units ft changes just the unit of
  // the results.
  const std::vector<CsvRow> perKm = constantRows({}, feeder());
  const std::vector<CsvRow> perMile = constantRows({"--units", "ft"}, feeder());
  ASSERT_EQ(perKm.size(), perMile.size());
  ASSERT_FALSE(perKm.empty());
  for (std::size_t i = 0; i < perKm.size(); ++i) {
    for (const char* column : {"real", "imaginary"}) {
      const double km = number(perKm[i], column);
      // The relative part of the tolerance allows for rounding in the conversion; the tiny
      // absolute part keeps the bound above zero where the value is 0.
      EXPECT_NEAR(number(perMile[i], column), km * 1.609344, 1e-12 * std::abs(km) + 1e-30) << i << " " << column;
    }
    const std::string& unit = cell(perKm[i], "unit");
    // Swaps the last two letters, so "ohm/km" becomes "ohm/mi" and "S/km" becomes "S/mi".
    EXPECT_EQ(cell(perMile[i], "unit"), unit.substr(0, unit.size() - 2) + "mi");
  }
}

// The table says how the constants were worked out, which wires were
// eliminated and how the phases were assigned; a circuit of other than
// three phases is named as having no sequence quantities, on standard
// error beside the CSV.
TEST(LineConstantsOutput, TheTableSaysWhatItTookAndWhatItLeftOut) {
  // Two conductors make the spur too short for sequence quantities, while the feeder beside it
  // still has them.
  const std::string file = feeder("0.721,0.306,0.0244", "0.563,0.592,0.00814",
                                  "x1,spur,30,28,100,0,12.47,0.721,0.306,0.0244\n"
                                  "x2,spur,35,28,100,-120,12.47,0.721,0.306,0.0244\n");
  const ProfileRun run = runOf({"--section", "l.csv", "--line-constants"}, {{"l.csv", file}});
  const std::vector<std::string> lines = linesOf(lineConstantsText(run, false));
  ASSERT_GT(lines.size(), 8U);
  // The lines are compared by position, so a line added to the head of the table moves the later
  // ones.
  EXPECT_EQ(lines[0], "line constants per km at 60 Hz, earth 100 ohm-m");
  EXPECT_NE(lines[2].find("Carson's earth return in the modified form"), std::string::npos);
  // Worked by hand: 100 / 60 = 1.6667, its root is 1.29099, and 658.9 times that is 850.6 m.
  EXPECT_EQ(lines[3], "    return depth De = 658.9 sqrt(rho/f) = 850.6 m");
  EXPECT_EQ(lines[5], "  eliminated by Kron's reduction (grounded wires): conductor \"n\"");
  EXPECT_EQ(lines[8], "  circuit \"feeder\": a conductor \"a\", b conductor \"b\", c conductor \"c\"");
  EXPECT_EQ(lines[9], "  circuit \"spur\": no sequence quantities: 2 energised conductors, not three phases");
  // The table carries the note about the spur itself, so a warning would say it twice. The CSV has
  // no place for it, and there the run must warn.
  EXPECT_TRUE(run.warnings.empty());
  const ProfileRun csv = runOf({"--section", "l.csv", "--line-constants", "--csv"}, {{"l.csv", file}});
  EXPECT_EQ(
      csv.warnings,
      std::vector<std::string>{
          "--line-constants: circuit \"spur\": no sequence quantities: 2 energised conductors, not three phases"});
}

// The program writes the run's constants alone on standard output, the
// circuit without sequence quantities on standard error; with two
// scenarios each row carries its scenario first.
TEST(LineConstantsOutput, TheProgramWritesThemInsteadOfPoints) {
  const std::string path = ::testing::TempDir() + "/line-constants.csv";
  const std::string file =
      feeder("0.721,0.306,0.0244", "0.563,0.592,0.00814", "x1,spur,30,28,100,0,12.47,0.721,0.306,0.0244\n");
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before the program opens it.
  std::ofstream(path) << file;
  const testing::Outcome outcome = testing::runProfile("--section " + path + " --line-constants --csv");
  EXPECT_EQ(outcome.status, 0);
  // The same text under another file name must give the same bytes, so the path can't show up in
  // the output.
  const ProfileRun run = runOf({"--section", "l.csv", "--line-constants", "--csv"}, {{"l.csv", file}});
  EXPECT_EQ(outcome.out, lineConstantsText(run, true));
  // The order of the redirections matters: standard error first goes to where standard output
  // points, and then standard output is dropped. The other way round both would be lost.
  const testing::Outcome error =
      testing::runProfile("--section " + path + " --line-constants --csv", "C.UTF-8", "2>&1 >/dev/null");
  EXPECT_EQ(error.out,
            "quorvel-profile: warning: --line-constants: circuit \"spur\": no sequence quantities: 1 energised "
            "conductor, not three phases\n");
  // Neither scenario changes anything, so the row count doubles and the last row is again the one
  // that ends the plain output.
  const testing::Outcome scenarios =
      testing::runProfile("--section " + path + " --line-constants --csv --scenario one --scenario two");
  EXPECT_EQ(scenarios.status, 0);
  const std::vector<CsvRow> rows = csvRows(scenarios.out);
  ASSERT_EQ(rows.size(), 2 * csvRows(outcome.out).size());
  EXPECT_EQ(cell(rows.front(), "scenario"), "one");
  EXPECT_EQ(cell(rows.back(), "scenario"), "two");
  EXPECT_EQ(cell(rows.back(), "quantity"), cell(csvRows(outcome.out).back(), "quantity"));
  std::remove(path.c_str());
}

// Cables' sheaths need no gmr (a tube's is its mean radius): those bonded
// at both ends are eliminated, one bonded at a single point is left out.
TEST(LineConstantsOutput, SheathsBondedAtBothEndsAreEliminatedAndTheOthersLeftOut) {
  // The sheaths lie at the same positions as their cables and have a resistance but an empty gmr
  // cell. SC differs from SA and SB in its bonding alone, so the bonding must be what decides
  // between elimination and leaving out.
  const std::string file =
      "name,circuit,x,y,amps,phase,kv,diameter,resistance_ohm_km,gmr,sheath_of,bonding\n"
      "A,cable,-0.15,-1.1,800,0,132,0.035,0.0283,0.0142,,\n"
      "B,cable,0,-1.1,800,-120,132,0.035,0.0283,0.0142,,\n"
      "C,cable,0.15,-1.1,800,120,132,0.035,0.0283,0.0142,,\n"
      "SA,,-0.15,-1.1,,,0,0.08,0.12,,A,both-ends\n"
      "SB,,0,-1.1,,,0,0.08,0.12,,B,both-ends\n"
      "SC,,0.15,-1.1,,,0,0.08,0.12,,C,single-point\n";
  const ProfileRun run = runOf({"--section", "l.csv", "--line-constants"}, {{"l.csv", file}});
  const std::vector<std::string> lines = linesOf(lineConstantsText(run, false));
  ASSERT_GT(lines.size(), 6U);
  EXPECT_EQ(lines[4], "  no shunt admittance: a conductor lies below the ground or is a cable");
  EXPECT_EQ(lines[5], "  eliminated by Kron's reduction (grounded wires): conductor \"SA\", conductor \"SB\"");
  EXPECT_EQ(lines[6], "  left out (no current, or grounded without a resistance): conductor \"SC\"");
  // The indices of A, B and C in the file: no sheath stays behind as a phase.
  EXPECT_EQ(run.lineConstants->phases, (std::vector<std::size_t>{0, 1, 2}));
}

class LineConstantsRefusal : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(LineConstantsRefusal, IsRefusedInOneLine) {
  const ErrorCase& c = GetParam();
  // The case's name chooses the file, so renaming a case here or in the list below without the
  // other gives it the intact feeder and its expected message won't come. An empty cell stands for
  // the missing value.
  const std::string file = c.name == "NoResistance"        ? feeder("0.721,,0.0244")
                           : c.name == "NoGmr"             ? feeder("0.721,0.306,")
                           : c.name == "NoDiameter"        ? feeder(",0.306,0.0244")
                           : c.name == "NeutralWithoutGmr" ? feeder("0.721,0.306,0.0244", "0.563,0.592,")
                                                           : feeder();
  EXPECT_EQ(errorOf(c.args, {{"l.csv", file}}), c.message);
}

const std::vector<std::string> kArgs{"--section", "l.csv", "--line-constants"};

// Puts the common arguments first, so with({"--at", "0,1"}) is --section l.csv --line-constants
// --at 0,1. The vector is taken by value and kArgs stays as it is.
std::vector<std::string> with(std::vector<std::string> more) {
  more.insert(more.begin(), kArgs.begin(), kArgs.end());
  return more;
}

// The first four cases are traced to a line of the file, a on 2 and n on 5. The missing diameter
// is refused for the electric field's sake, not for the constants. The pole has no file to point
// at, so its message starts with the option instead.
INSTANTIATE_TEST_SUITE_P(
    LineConstants, LineConstantsRefusal,
    ::testing::Values(
        ErrorCase{"NoResistance", kArgs,
                  "l.csv:2: column resistance_ohm_km (or resistance_ohm_mi): conductor \"a\" is energised: "
                  "--line-constants needs its resistance"},
        ErrorCase{
            "NoGmr", kArgs,
            "l.csv:2: column gmr: conductor \"a\" is energised: --line-constants needs its geometric mean radius"},
        ErrorCase{"NoDiameter", kArgs,
                  "l.csv:2: conductor \"a\" has no diameter (column diameter): every conductor above the ground "
                  "needs one for the electric field"},
        ErrorCase{"NeutralWithoutGmr", kArgs,
                  "l.csv:5: conductor \"n\" is grounded with a resistance (column resistance) but has no geometric "
                  "mean radius (column gmr): its earth-return impedance needs one"},
        ErrorCase{"WithPoints", with({"--at", "0,1"}),
                  "--line-constants: shows the line's constants instead of points: it cannot be combined with --at, "
                  "--from, --to, --step, --row, --grid, --plot, --map, --svg, --png, --pdf, --conductors, "
                  "--optimise-phasing or --find-clearance"},
        ErrorCase{"WithTheConductors", with({"--conductors"}),
                  "--line-constants: shows the line's constants instead of points: it cannot be combined with --at, "
                  "--from, --to, --step, --row, --grid, --plot, --map, --svg, --png, --pdf, --conductors, "
                  "--optimise-phasing or --find-clearance"},
        ErrorCase{"ThePolesConductors",
                  {"--line-constants"},
                  "--line-constants: column resistance_ohm_km (or resistance_ohm_mi): the upper left "
                  "transmission conductor is energised: --line-constants needs its resistance"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quorvel::profile
