#include "phasing/phasing_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "engine/induced_currents.h"
#include "engine/prepared_section.h"
#include "phasing/arrangements.h"

// The search against a brute force written apart from it: every
// assignment of every circuit, each arrangement's fields worked out from
// scratch by a section prepared from its conductors.

namespace quorvel::phasing {
namespace {

struct Line {
  std::vector<Conductor> conductors;
  std::vector<Circuit> circuits;
};

// A vertical circuit of three conductors 4 m apart, its lowest at `y`,
// carrying `phases` in order from the bottom.
void addCircuit(Line& line, const std::string& name, double x, double y, std::array<double, 3> phases,
                double amps = 600) {
  Circuit circuit{name, {}};
  for (int i = 0; i < 3; ++i) {
    Conductor c;
    c.name = name + std::to_string(i);
    c.circuit = name;
    c.xM = x;
    c.yM = y + 4 * i;
    c.amps = amps;
    c.phaseDeg = phases[static_cast<std::size_t>(i)];
    c.kvLineToLine = 230;
    c.diameterM = 0.03;
    circuit.conductors.push_back(line.conductors.size());
    line.conductors.push_back(c);
  }
  line.circuits.push_back(circuit);
}

// A continuously grounded shield wire, its current induced.
void addShieldWire(Line& line, double x, double y) {
  Conductor c;
  c.name = "sw" + std::to_string(line.conductors.size());
  c.xM = x;
  c.yM = y;
  c.diameterM = 0.0127;
  c.resistanceOhmKm = 1.5;
  c.gmrM = 0.002;
  c.induced = true;
  line.conductors.push_back(c);
}

constexpr std::array<double, 3> kAbc{0, -120, 120};

// The objective of a set of conductors, from a section prepared afresh.
double bruteObjective(std::vector<Conductor> conductors, const SearchRequest& request) {
  const EarthReturn earth = request.earth;
  if (anyInduced(conductors)) {
    EXPECT_TRUE(solveInducedCurrents(conductors, earth));
  }
  SectionPreparation prepared = PreparedSection::prepare(conductors, request.fallbackRadiusM);
  EXPECT_TRUE(std::holds_alternative<PreparedSection>(prepared));
  const PreparedSection& section = std::get<PreparedSection>(prepared);
  double highest = 0;
  for (const auto& [x, y] : request.points) {
    const SectionField field = section.at(x, y);
    if (field.status != SectionField::Status::Ok) {
      continue;
    }
    const bool max = request.value == FieldValue::Max;
    const double b = max ? field.magnetic.major : field.magnetic.resultant;
    const auto* e = std::get_if<ElectricField>(&field.electric);
    const double ev = e == nullptr ? 0 : max ? e->maxKvM : e->resultantKvM;
    switch (request.objective) {
      case Objective::Magnetic:
        highest = std::max(highest, b);
        break;
      case Objective::Electric:
        highest = std::max(highest, ev);
        break;
      case Objective::Both:
        highest = std::max({highest, b / request.limitMg, ev / request.limitKvM});
        break;
    }
  }
  return highest;
}

// Every arrangement: for each circuit, every order of its three phases,
// each with its current and voltage.
struct Arranged {
  std::vector<double> angles;  // of every circuit conductor, circuit by circuit
  double objective = 0;
};

std::vector<Arranged> bruteForce(const Line& line, const SearchRequest& request) {
  std::vector<Arranged> all;
  const std::size_t n = line.circuits.size();
  std::vector<std::array<int, 3>> order(n, {0, 1, 2});
  for (;;) {
    std::vector<Conductor> set = line.conductors;
    Arranged arranged;
    for (std::size_t c = 0; c < n; ++c) {
      const std::vector<std::size_t>& members = line.circuits[c].conductors;
      // A phase moves with its current and its voltage.
      for (std::size_t i = 0; i < 3; ++i) {
        const Conductor& from = line.conductors[members[static_cast<std::size_t>(order[c][i])]];
        set[members[i]].phaseDeg = from.phaseDeg;
        set[members[i]].amps = from.amps;
        set[members[i]].kvLineToLine = from.kvLineToLine;
        arranged.angles.push_back(set[members[i]].phaseDeg);
      }
    }
    arranged.objective = bruteObjective(set, request);
    all.push_back(arranged);
    std::size_t c = 0;
    while (c < n && !std::next_permutation(order[c].begin(), order[c].end())) {
      ++c;
    }
    if (c == n) {
      return all;
    }
  }
}

int degreesOf(double angle) {
  const int whole = static_cast<int>(std::lround(angle));
  return ((whole % 360) + 360) % 360;
}

// Which maps of the three angles onto themselves leave every field
// magnitude as it is: all six, the three turns alone (with induced
// currents), or the identity alone (beside a conductor at 30 degrees that
// no rephasing moves: no turn and no reflection of 0, 120 and 240 leaves
// it in place).
enum class Maps { All, TurnsOnly, IdentityOnly };

// The class of an arrangement of circuits that all carry 0, 120 and 240
// degrees: the least of its angle lists under the maps.
std::vector<int> classOf(const std::vector<double>& angles, Maps maps) {
  std::array<int, 3> image{0, 120, 240};
  std::vector<int> least;
  do {
    const bool turn = (image[1] - image[0] + 360) % 360 == 120 && (image[2] - image[1] + 360) % 360 == 120;
    const bool identity = image == std::array<int, 3>{0, 120, 240};
    if ((maps == Maps::TurnsOnly && !turn) || (maps == Maps::IdentityOnly && !identity)) {
      continue;
    }
    std::vector<int> mapped;
    for (const double angle : angles) {
      mapped.push_back(image[static_cast<std::size_t>(degreesOf(angle) / 120)]);
    }
    if (least.empty() || mapped < least) {
      least = mapped;
    }
  } while (std::next_permutation(image.begin(), image.end()));
  return least;
}

struct BruteCase {
  std::string name;
  int circuits = 1;
  bool shieldWires = false;
  bool edges = true;
  Objective objective = Objective::Magnetic;
  FieldValue value = FieldValue::Resultant;
  bool loneConductor = false;  // an energised conductor of no circuit beside them
  bool unbalanced = false;     // each circuit's phases carrying 500, 600 and 700 A
};

void PrintTo(const BruteCase& c, std::ostream* out) { *out << c.name; }

Line lineOf(const BruteCase& c) {
  Line line;
  const std::array<std::array<double, 2>, 3> places{{{-12, 12}, {-3, 14}, {14, 10}}};
  for (int i = 0; i < c.circuits; ++i) {
    const auto& [x, y] = places[static_cast<std::size_t>(i)];
    addCircuit(line, std::string(1, static_cast<char>('A' + i)), x, y, kAbc, 500 + 100 * i);
  }
  if (c.shieldWires) {
    addShieldWire(line, -8, 26);
    addShieldWire(line, 6, 26);
  }
  if (c.unbalanced) {
    for (const Circuit& circuit : line.circuits) {
      for (std::size_t i = 0; i < circuit.conductors.size(); ++i) {
        line.conductors[circuit.conductors[i]].amps = 500 + 100 * static_cast<double>(i);
      }
    }
  }
  if (c.loneConductor) {
    Conductor lone;
    lone.name = "lone";
    lone.xM = 24;
    lone.yM = 9;
    lone.amps = 300;
    lone.phaseDeg = 30;
    lone.kvLineToLine = 69;
    lone.diameterM = 0.02;
    line.conductors.push_back(lone);
  }
  return line;
}

std::vector<std::array<double, 2>> pointsOf(const BruteCase& c) {
  if (c.edges) {
    return {{-30, 1}, {35, 1}};
  }
  std::vector<std::array<double, 2>> points;
  for (int x = -40; x <= 40; x += 4) {
    points.push_back({static_cast<double>(x), 1});
  }
  return points;
}

class AgainstBruteForce : public ::testing::TestWithParam<BruteCase> {};

TEST_P(AgainstBruteForce, FindsTheSameBestAndTheSameRanking) {
  const BruteCase& c = GetParam();
  const Line line = lineOf(c);
  const std::vector<std::array<double, 2>> points = pointsOf(c);
  SearchRequest request;
  request.conductors = line.conductors;
  request.circuits = line.circuits;
  request.points = points;
  request.objective = c.objective;
  request.value = c.value;
  request.limitMg = 20;
  request.limitKvM = 0.5;
  request.best = 1000;

  const std::vector<Arranged> all = bruteForce(line, request);
  // Every class's value; its members all have it.
  std::map<std::vector<int>, double> classes;
  for (const Arranged& a : all) {
    const Maps maps = c.loneConductor ? Maps::IdentityOnly : c.shieldWires ? Maps::TurnsOnly : Maps::All;
    const std::vector<int> key = classOf(a.angles, maps);
    const auto [at, inserted] = classes.emplace(key, a.objective);
    if (!inserted) {
      EXPECT_NEAR(at->second, a.objective, 1e-9 * a.objective) << "an arrangement differs from its class";
    }
  }
  std::vector<double> ranked;
  for (const auto& [key, value] : classes) {
    ranked.push_back(value);
  }
  std::sort(ranked.begin(), ranked.end());

  const SearchResult result = searchPhasing(request);
  ASSERT_TRUE(result.found);
  EXPECT_EQ(result.arrangements, all.size());
  EXPECT_EQ(result.counted, classes.size());
  ASSERT_EQ(result.best.size(), classes.size());
  const double lowest = std::min_element(all.begin(), all.end(), [](const Arranged& a, const Arranged& b) {
                          return a.objective < b.objective;
                        })->objective;
  EXPECT_NEAR(result.best.front().objective, lowest, 1e-9 * lowest);
  for (std::size_t r = 0; r < ranked.size(); ++r) {
    const RankedArrangement& entry = result.best[r];
    EXPECT_NEAR(entry.objective, ranked[r], 1e-9 * ranked[r]) << "rank " << r + 1;
    const double again = bruteObjective(arranged(line.conductors, line.circuits, result.phases, entry.code), request);
    EXPECT_NEAR(entry.objective, again, 1e-9 * again) << "rank " << r + 1;
  }
  const double present = bruteObjective(line.conductors, request);
  EXPECT_NEAR(result.presentObjective, present, 1e-9 * present);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, AgainstBruteForce,
    ::testing::Values(BruteCase{"OneCircuitMagnetic", 1, false, true, Objective::Magnetic},
                      BruteCase{"TwoCircuitsElectric", 2, false, true, Objective::Electric},
                      BruteCase{"ThreeCircuitsMagnetic", 3, false, true, Objective::Magnetic},
                      BruteCase{"ThreeCircuitsBothOverAProfile", 3, false, false, Objective::Both},
                      BruteCase{"ThreeCircuitsMaximumField", 3, false, true, Objective::Both, FieldValue::Max},
                      BruteCase{"TwoCircuitsWithShieldWires", 2, true, true, Objective::Magnetic},
                      BruteCase{"TwoCircuitsBesideAConductorOfNoCircuit", 2, false, true, Objective::Both,
                                FieldValue::Resultant, true},
                      BruteCase{"ThreeCircuitsWithShieldWiresBesideAConductorOfNoCircuit", 3, true, false,
                                Objective::Both, FieldValue::Max, true},
                      // Currents that do not add up to zero in a circuit.
                      BruteCase{"UnbalancedCircuitsBesideAConductorOfNoCircuit", 3, false, true, Objective::Magnetic,
                                FieldValue::Resultant, true, true},
                      BruteCase{"UnbalancedCircuitsWithShieldWiresOverAProfile", 2, true, false, Objective::Both,
                                FieldValue::Resultant, true, true},
                      BruteCase{"ThreeCircuitsWithShieldWiresOverAProfile", 3, true, false, Objective::Both}),
    [](const auto& info) { return info.param.name; });

// Relabelled arrangements of a random line have the same objective, and a
// change of phases that is no common relabelling does not.
TEST(Relabelling, LeavesTheObjectiveOfARandomLineAsItIs) {
  std::mt19937 random(20270101);
  std::uniform_real_distribution<double> across(-20, 20);
  std::uniform_real_distribution<double> up(8, 30);
  for (const bool shifted : {false, true}) {
    Line line;
    for (int i = 0; i < 3; ++i) {
      // The third circuit of the shifted line carries 30, 150 and 270
      // degrees: no reflection maps its angles and the others' onto
      // themselves at once, only the turns by 120 degrees.
      const double shift = shifted && i == 2 ? 30 : 0;
      addCircuit(line, std::string(1, static_cast<char>('P' + i)), across(random) + 45 * i, up(random),
                 {shift, shift + 120, shift + 240});
    }
    const std::vector<std::array<double, 2>> points{{-40, 1}, {0, 1}, {120, 1}};
    SearchRequest request;
    request.conductors = line.conductors;
    request.circuits = line.circuits;
    request.points = points;
    request.objective = Objective::Both;

    const std::vector<CircuitPhases> phases = circuitPhases(line.conductors, line.circuits);
    const std::vector<Relabelling> relabellings = commonRelabellings(phases, true);
    EXPECT_EQ(relabellings.size(), shifted ? 3U : 6U);
    for (int trial = 0; trial < 10; ++trial) {
      ArrangementCode code;
      for (const CircuitPhases& circuit : phases) {
        code.push_back(std::uniform_int_distribution<std::size_t>(0, circuit.assignments.size() - 1)(random));
      }
      const double objective = bruteObjective(arranged(line.conductors, line.circuits, phases, code), request);
      for (const Relabelling& relabelling : relabellings) {
        const ArrangementCode other = relabelled(phases, relabelling, code);
        const double again = bruteObjective(arranged(line.conductors, line.circuits, phases, other), request);
        EXPECT_NEAR(again, objective, 1e-9 * objective);
      }
      // The first circuit's first two conductors swapped alone.
      std::vector<Conductor> swapped = arranged(line.conductors, line.circuits, phases, code);
      std::swap(swapped[0].phaseDeg, swapped[1].phaseDeg);
      EXPECT_GT(std::abs(bruteObjective(swapped, request) - objective), 1e-6 * objective);
    }
  }
}

// With grounded wires whose currents are induced, a reflection of the
// phases is no symmetry: the search counts the turns alone.
TEST(Relabelling, CountsNoReflectionWithInducedCurrents) {
  Line line;
  addCircuit(line, "A", -6, 12, kAbc);
  addCircuit(line, "B", 6, 12, kAbc);
  addShieldWire(line, 0, 24);
  const std::vector<std::array<double, 2>> points{{-25, 1}, {25, 1}};
  SearchRequest request;
  request.conductors = line.conductors;
  request.circuits = line.circuits;
  request.points = points;
  const SearchResult result = searchPhasing(request);
  EXPECT_EQ(result.relabellings.size(), 3U);
  EXPECT_EQ(result.counted, 12U);
  // The reflection that swaps -120 and 120 in both circuits changes the
  // field at the edges.
  std::vector<Conductor> reflected = line.conductors;
  for (Conductor& c : reflected) {
    c.phaseDeg = -c.phaseDeg;
  }
  const double now = bruteObjective(line.conductors, request);
  EXPECT_GT(std::abs(bruteObjective(reflected, request) - now), 1e-6 * now);
}

// A conductor of no circuit keeps its phase: only the relabellings that
// leave its angle in place count, and they leave the field as it is.
TEST(Relabelling, LeavesAConductorOfNoCircuitInPlace) {
  for (const double lone : {0.0, 30.0}) {
    Line line;
    addCircuit(line, "A", -6, 12, kAbc);
    addCircuit(line, "B", 6, 12, kAbc);
    Conductor c;
    c.xM = 20;
    c.yM = 9;
    c.amps = 300;
    c.phaseDeg = lone;
    c.kvLineToLine = 69;
    c.diameterM = 0.02;
    line.conductors.push_back(c);
    const std::vector<std::array<double, 2>> points{{-25, 1}, {30, 1}};
    SearchRequest request;
    request.conductors = line.conductors;
    request.circuits = line.circuits;
    request.points = points;
    request.objective = Objective::Both;
    const SearchResult result = searchPhasing(request);
    // At 0 degrees th -> -th leaves it in place; at 30 nothing but the
    // identity does.
    ASSERT_EQ(result.relabellings.size(), lone == 0 ? 2U : 1U);
    EXPECT_EQ(result.counted, lone == 0 ? 18U : 36U);
    const ArrangementCode code{1, 4};
    const double objective = bruteObjective(arranged(line.conductors, line.circuits, result.phases, code), request);
    for (const Relabelling& r : result.relabellings) {
      const ArrangementCode other = relabelled(result.phases, r, code);
      EXPECT_NEAR(bruteObjective(arranged(line.conductors, line.circuits, result.phases, other), request), objective,
                  1e-9 * objective);
    }
  }
}

// A circuit with two conductors of each phase has the distinct orders
// only, 6! / (2! 2! 2!); unequal currents make no phase the image of
// another.
TEST(Arrangements, CountsTheDistinctOrdersOfRepeatedPhases) {
  Line line;
  addCircuit(line, "A", -6, 12, kAbc);
  addCircuit(line, "A", 6, 12, kAbc);
  line.circuits = {{"A", {0, 1, 2, 3, 4, 5}}};
  EXPECT_EQ(arrangementCount(line.conductors, line.circuits), 90U);
  const std::vector<CircuitPhases> phases = circuitPhases(line.conductors, line.circuits);
  ASSERT_EQ(phases.size(), 1U);
  EXPECT_EQ(phases[0].assignments.size(), 90U);
  EXPECT_EQ(phases[0].kinds.size(), 3U);
  EXPECT_EQ(commonRelabellings(phases, true).size(), 6U);

  line.conductors[0].amps = 650;
  line.conductors[3].amps = 650;
  const std::vector<CircuitPhases> unequal = circuitPhases(line.conductors, line.circuits);
  EXPECT_EQ(commonRelabellings(unequal, true).size(), 2U);  // the identity, and the swap of -120 and 120
}

// The progress is told of the arrangements done now and then, in order,
// and of all of them at the end.
TEST(Search, TellsItsProgress) {
  Line line;
  for (int i = 0; i < 7; ++i) {
    addCircuit(line, "C" + std::to_string(i), 10.0 * i, 12, kAbc);
  }
  const std::vector<std::array<double, 2>> points{{-30, 1}, {90, 1}};
  SearchRequest request;
  request.conductors = line.conductors;
  request.circuits = line.circuits;
  request.points = points;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> told;
  const SearchResult result =
      searchPhasing(request, [&told](std::uint64_t done, std::uint64_t total) { told.emplace_back(done, total); });
  EXPECT_EQ(result.arrangements, 279936U);
  ASSERT_GE(told.size(), 3U);
  EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
  EXPECT_LT(told.front().first, result.arrangements);
  EXPECT_EQ(told.back(), std::make_pair(result.arrangements, result.arrangements));
}

TEST(SearchRefusal, NamesTheBoundsOfAnExhaustiveSearch) {
  Line line;
  for (int i = 0; i < 10; ++i) {
    addCircuit(line, "C" + std::to_string(i), 10.0 * i, 12, kAbc);
  }
  EXPECT_NE(searchRefusal(line.conductors, line.circuits, 2).value_or("").find("60466176 arrangements"),
            std::string::npos);
  line.circuits.resize(6);
  EXPECT_EQ(searchRefusal(line.conductors, line.circuits, 2), std::nullopt);
  EXPECT_NE(searchRefusal(line.conductors, line.circuits, 100000).value_or("").find("arrangement-points"),
            std::string::npos);
  EXPECT_NE(searchRefusal(line.conductors, {}, 2).value_or("").find("no circuit"), std::string::npos);
}

}  // namespace
}  // namespace quorvel::phasing

namespace quorvel::phasing {
namespace {

// Conductors the search cannot prepare are named in its message as the
// request names them, by their name when it gives no way.
struct UnpreparedCase {
  std::string name;
  bool namedByRequest;
  std::string named;
};

class UnpreparedConductors : public ::testing::TestWithParam<UnpreparedCase> {};

TEST_P(UnpreparedConductors, AreNamedInTheMessage) {
  Line line;
  addCircuit(line, "P", 0, 10, {0, 120, 240});
  // A grounded wire with a resistance and no gmr has no earth-return
  // impedance.
  Conductor wire;
  wire.name = "SW";
  wire.yM = 25;
  wire.amps = 10;
  wire.diameterM = 0.01;
  wire.resistanceOhmKm = 0.5;
  line.conductors.push_back(wire);
  const std::vector<std::array<double, 2>> points{{-20, 1}, {20, 1}};
  SearchRequest request;
  request.conductors = line.conductors;
  request.circuits = line.circuits;
  request.points = points;
  if (GetParam().namedByRequest) {
    request.conductorNamed = [](std::size_t i) {
      return "wire " + std::to_string(i) + " (line.csv:" + std::to_string(i + 2) + ")";
    };
  }
  try {
    static_cast<void>(searchPhasing(request));
    ADD_FAILURE() << "the search took a grounded wire with a resistance and no gmr";
  } catch (const std::runtime_error& refused) {
    EXPECT_NE(std::string(refused.what()).find(GetParam().named), std::string::npos) << refused.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Search, UnpreparedConductors,
                         ::testing::Values(UnpreparedCase{"ByTheirNames", false,
                                                          "conductor \"SW\" is grounded with a resistance"},
                                           UnpreparedCase{"AsTheRequestNamesThem", true,
                                                          "wire 3 (line.csv:5) is grounded with a resistance"}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace quorvel::phasing
