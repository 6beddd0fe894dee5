#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include "profile_fixture.h"
#include "solve/picture_field.h"
#include "solve/point_quantities.h"
#include "support/csv_cells.h"

// Every consumer of a point's quantities holds to the quantity table: each
// row is a CSV column in its order, a heading of the table, a value the
// solvers fill in and a value the pictures read. The Python module's
// attributes are held to it by its own tests.

namespace quorvel::profile {
namespace {

using ::quorvel::testing::cell;
using ::quorvel::testing::csvHeader;
using ::quorvel::testing::CsvRow;
using ::quorvel::testing::csvRows;
using testing::fieldsOf;
using testing::linesOf;
using testing::outputOf;
using testing::runOf;

const std::vector<std::pair<std::string, std::string>> kFiles{
    {"line.csv",
     "name,x,y,amps,phase,kv,diameter\nA,-5,12,400,0,115,0.0281\nB,0,12,400,120,115,0.0281\n"
     "C,5,12,400,240,115,0.0281\n"}};

struct RunCase {
  std::string name;
  std::vector<std::string> args;
};

void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

// The pole's solve and a section's, at points in the open, with the
// corona's quantities too.
const std::vector<RunCase> kRuns{
    {"Pole", {"--at", "0,1", "--at", "-7.5,1.5", "--corona"}},
    {"Section", {"--section", "line.csv", "--at", "0,1", "--at", "9,2", "--corona"}},
    {"PoleOnTheMaximum", {"--at", "0,1", "--at", "-7.5,1.5", "--limit-on", "max", "--corona"}},
};

std::vector<std::string> with(std::vector<std::string> args, const std::string& more) {
  args.push_back(more);
  return args;
}

class EveryQuantity : public ::testing::TestWithParam<RunCase> {};

TEST_P(EveryQuantity, IsACsvColumnInTheTablesOrderAroundTheConductor) {
  const std::vector<std::string> header = csvHeader(outputOf(runOf(with(GetParam().args, "--csv"), kFiles)));
  std::vector<std::string> quantities;
  std::size_t conductorAt = 0;
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (header[i] == "conductor") {
      conductorAt = quantities.size();
    }
    for (const QuantityRow& entry : quantitiesShown(false, true)) {
      if (header[i] == entry.csvName) {
        quantities.push_back(header[i]);
      }
    }
  }
  const auto shown = quantitiesShown(false, true);
  ASSERT_EQ(quantities.size(), shown.size());
  for (std::size_t q = 0; q < shown.size(); ++q) {
    const QuantityRow& entry = shown[q];
    EXPECT_EQ(quantities[q], entry.csvName) << q;
    // The magnetic quantities before the conductor, the electric and the
    // corona's after.
    EXPECT_EQ(q >= conductorAt, entry.electric || entry.corona) << entry.csvName;
  }
}

TEST_P(EveryQuantity, IsACellOfEveryPointWithTheValueSolved) {
  const ProfileRun run = runOf(with(GetParam().args, "--csv"), kFiles);
  const std::vector<CsvRow> rows = csvRows(outputOf(run));
  const std::vector<PointField> fields = fieldsOf(run);
  ASSERT_EQ(rows.size(), fields.size());
  for (std::size_t p = 0; p < rows.size(); ++p) {
    ASSERT_EQ(fields[p].electric, ElectricStatus::Ok) << p;
    for (const QuantityRow& entry : quantitiesShown(false, true)) {
      const double value = valueOf(entry, fields[p]);
      // Every row has a reader for each solver: nothing is left at 0 (a
      // level in dB may be below 0).
      EXPECT_TRUE(std::isfinite(value) && (entry.corona ? value != 0 : value > 0)) << entry.csvName << " " << value;
      // Nine digits for the pole, every digit for a section.
      EXPECT_NEAR(std::stod(cell(rows[p], entry.csvName)), value, 1e-8 * std::fabs(value)) << entry.csvName;
    }
  }
}

TEST_P(EveryQuantity, IsAHeadingOfTheTableInItsOrderWithAFigureInEveryRow) {
  const ProfileRun run = runOf(GetParam().args, kFiles);
  const std::vector<std::string> lines = linesOf(outputOf(run));
  ASSERT_GE(lines.size(), 3U);
  const bool onMax = run.settings.limitOn == LimitOn::Max;
  std::size_t at = 0;
  for (const QuantityRow& entry : quantitiesShown(false, true)) {
    const std::string_view heading = onMax && !entry.headingOnMax.empty() ? entry.headingOnMax : entry.heading;
    const std::size_t found = lines[0].find(heading, at);
    ASSERT_NE(found, std::string::npos) << heading << " in " << lines[0];
    at = found + heading.size();
  }
  EXPECT_EQ(lines[0].substr(at).find_first_not_of(' '), std::string::npos) << lines[0];
  // The coordinates and a figure per quantity.
  for (std::size_t row = 1; row <= 2; ++row) {
    std::istringstream words(lines[row]);
    std::size_t figures = 0;
    for (std::string word; words >> word;) {
      ++figures;
    }
    EXPECT_EQ(figures, 2 + quantitiesShown(false, true).size()) << lines[row];
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, EveryQuantity, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return info.param.name; });

// A magnetic row is read from both solvers of a cross-section (unless it
// is of lines in three dimensions alone) and from that of lines in three
// dimensions, an electric one from the electric field, a corona one from
// the corona's levels; the ratios to a limit are the rows the Python
// module leaves out.
TEST(QuantityTable, EveryRowHasTheReadersOfItsField) {
  for (const QuantityRow& entry : pointQuantities()) {
    const bool magnetic = !entry.electric && !entry.corona;
    EXPECT_EQ(entry.ofPole != nullptr, magnetic && !entry.space) << entry.csvName;
    EXPECT_EQ(entry.ofSection != nullptr, magnetic && !entry.space) << entry.csvName;
    EXPECT_EQ(entry.ofSpace != nullptr, magnetic) << entry.csvName;
    EXPECT_EQ(entry.ofElectric != nullptr, entry.electric && !entry.space) << entry.csvName;
    EXPECT_EQ(entry.ofSpaceElectric != nullptr, entry.electric) << entry.csvName;
    EXPECT_EQ(entry.ofCorona != nullptr, entry.corona) << entry.csvName;
    EXPECT_FALSE(entry.electric && entry.corona) << entry.csvName;
    EXPECT_FALSE(entry.description.empty()) << entry.csvName;
    EXPECT_EQ(&quantity(idOf(entry)), &entry);
  }
}

// Each field a picture can show is a quantity of the table, NaN where the
// point has not its field.
TEST(QuantityTable, EveryPictureFieldReadsAQuantity) {
  // Three phases, so that the maximum is not the resultant; below the
  // ground, and inside a conductor; with the corona's quantities.
  const std::vector<PointField> fields =
      fieldsOf(runOf({"--section", "line.csv", "--at", "3,1", "--at", "2,-1", "--at", "0,12", "--corona"}, kFiles));
  for (const std::string name : {"resultant", "max", "e-resultant", "e-max", "an-l5", "an-l50", "an-bpa-l50",
                                 "an-bpa-l5", "an-bpa-fair", "ri"}) {
    const PictureField* field = pictureFieldNamed(name);
    ASSERT_NE(field, nullptr) << name;
    std::size_t matching = 0;
    for (const QuantityRow& entry : pointQuantities()) {
      bool same = entry.electric == field->electric && entry.corona == field->corona;
      for (const PointField& f : fields) {
        const double ours = valueOrNaN(entry, f);
        const double theirs = field->value(f);
        same = same && (ours == theirs || (std::isnan(ours) && std::isnan(theirs)));
      }
      matching += same ? 1 : 0;
    }
    EXPECT_EQ(matching, 1U) << name;
  }
}

}  // namespace
}  // namespace quorvel::profile
