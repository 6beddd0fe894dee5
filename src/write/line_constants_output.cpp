/*
 * Turns a run's computed line constants into text, either CSV or an explained table. constantRows
 * flattens the phase matrices, sequence matrices and mutuals into one list of rows, scaled to the
 * run's length unit. csvText and alignedText print that list through the shared kColumns, so a
 * column added there appears in both forms. The table alone is preceded by headerText, which
 * states the method and what was eliminated or left out. lineConstantsText ties the steps together
 * and needs run.lineConstants to be set.
 */
#include "write/line_constants_output.h"

#include <algorithm>
#include <array>
#include <complex>
#include <string_view>
#include <vector>

#include "model/line_model.h"
#include "values/csv_cell.h"
#include "values/number_text.h"

namespace quorvel::profile {

namespace {

using Complex = std::complex<double>;

constexpr double kMetersPerMile = 5280 * kMetersPerFoot;

// One value of the output.
struct ConstantRow {
  // A view, so the text it names must outlive the row; the callers here pass string literals.
  std::string_view quantity;
  std::string row;
  std::string column;
  Complex value;
  std::string unit;
  // Empty for the phase matrices and the mutuals, which belong to no single circuit.
  std::string circuit;
};

// The columns, each with its cell for CSV and for the table.
struct ConstantColumn {
  std::string_view name;
  bool number;
  // Plain function pointers, which the captureless lambdas of kColumns convert to, so a cell can
  // depend on its row alone.
  std::string (*csv)(const ConstantRow&);
  std::string (*table)(const ConstantRow&);
};

// Six significant digits; a zero is "0", never "-0".
std::string significant(double value) {
  std::string text;
  // Adding 0.0 turns -0.0 into +0.0 and leaves other values as they are.
  appendSignificant(text, value + 0.0, 6);
  return text;
}

// clang-format off
constexpr std::array<ConstantColumn, 7> kColumns{{
    {"quantity", false, [](const ConstantRow& r) { return std::string(r.quantity); },
     [](const ConstantRow& r) { return std::string(r.quantity); }},
    {"row", false, [](const ConstantRow& r) { return csvCell(r.row); }, [](const ConstantRow& r) { return r.row; }},
    {"column", false, [](const ConstantRow& r) { return csvCell(r.column); },
     [](const ConstantRow& r) { return r.column; }},
    {"real", true, [](const ConstantRow& r) { return shortest(r.value.real()); },
     [](const ConstantRow& r) { return significant(r.value.real()); }},
    {"imaginary", true, [](const ConstantRow& r) { return shortest(r.value.imag()); },
     [](const ConstantRow& r) { return significant(r.value.imag()); }},
    {"unit", false, [](const ConstantRow& r) { return r.unit; }, [](const ConstantRow& r) { return r.unit; }},
    {"circuit", false, [](const ConstantRow& r) { return csvCell(r.circuit); },
     [](const ConstantRow& r) { return r.circuit; }},
}};
// clang-format on

// The length the values are given per.
struct PerLength {
  double km;  // kilometres in it
  std::string name;
};

PerLength perLength(const ProfileRun& run) {
  // The constants are held per kilometre, so the scale is the number of kilometres in the unit:
  // 0.1 ohm/km becomes about 0.161 ohm/mi.
  return run.unit == Unit::Feet ? PerLength{kMetersPerMile / 1000, "mi"} : PerLength{1, "km"};
}

void addMatrix(std::vector<ConstantRow>& rows, std::string_view quantity, const ComplexMatrix& m,
               const std::vector<std::string>& names, const std::string& unit, double scale,
               const std::string& circuit) {
  // names must hold at least m.order entries, in the order of the matrix; a matrix of order 0 adds
  // no rows.
  for (std::size_t r = 0; r < m.order; ++r) {
    for (std::size_t c = 0; c < m.order; ++c) {
      rows.push_back({quantity, names[r], names[c], m(r, c) * scale, unit, circuit});
    }
  }
}

std::vector<ConstantRow> constantRows(const ProfileRun& run) {
  const LineConstants& constants = *run.lineConstants;
  const PerLength per = perLength(run);
  const std::string ohms = "ohm/" + per.name;
  const std::string siemens = "S/" + per.name;
  // Follows constants.phases, so names[i] labels row and column i of the phase matrices.
  std::vector<std::string> names;
  for (const std::size_t i : constants.phases) {
    names.push_back(run.conductors.set[i].name);
  }
  std::vector<ConstantRow> rows;
  addMatrix(rows, "z_phase", constants.zPhase, names, ohms, per.km, "");
  if (constants.yPhase) {
    addMatrix(rows, "y_phase", *constants.yPhase, names, siemens, per.km, "");
  }
  const std::vector<std::string> sequences{"0", "1", "2"};
  for (const ThreePhaseCircuit& circuit : constants.circuits) {
    addMatrix(rows, "z_sequence", circuit.zSequence, sequences, ohms, per.km, circuit.circuit);
    // ySequence and, below, mutual.y are read only when yPhase is there.
    if (constants.yPhase) {
      addMatrix(rows, "y_sequence", circuit.ySequence, sequences, siemens, per.km, circuit.circuit);
    }
  }
  for (const ZeroSequenceMutual& mutual : constants.mutuals) {
    // Here the row and column cells carry the two circuits' names, looked up by index in
    // constants.circuits.
    const std::string& first = constants.circuits[mutual.first].circuit;
    const std::string& second = constants.circuits[mutual.second].circuit;
    rows.push_back({"z_zero_mutual", first, second, mutual.z * per.km, ohms, ""});
    if (constants.yPhase) {
      rows.push_back({"y_zero_mutual", first, second, mutual.y * per.km, siemens, ""});
    }
  }
  return rows;
}

std::string csvText(const std::vector<ConstantRow>& rows) {
  std::string text;
  for (const ConstantColumn& column : kColumns) {
    // Empty text marks the first column; this works because that column's name is not empty.
    text += (text.empty() ? "" : ",") + std::string(column.name);
  }
  text += "\n";
  for (const ConstantRow& row : rows) {
    for (std::size_t k = 0; k < kColumns.size(); ++k) {
      text += (k == 0 ? "" : ",") + kColumns[k].csv(row);
    }
    text += "\n";
  }
  return text;
}

std::string alignedText(const std::vector<ConstantRow>& rows) {
  // Cells are made once and kept, because every width must be known before the first line can be
  // padded.
  std::vector<std::vector<std::string>> cells(rows.size());
  std::array<std::size_t, kColumns.size()> widths{};
  for (std::size_t k = 0; k < kColumns.size(); ++k) {
    widths[k] = kColumns[k].name.size();
  }
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t k = 0; k < kColumns.size(); ++k) {
      cells[r].push_back(kColumns[k].table(rows[r]));
      widths[k] = std::max(widths[k], cells[r].back().size());
    }
  }
  const auto line = [&](const auto& cellOf) {
    std::string text;
    for (std::size_t k = 0; k < kColumns.size(); ++k) {
      const std::string cell = cellOf(k);
      // widths[k] is at least the size of each cell in column k, heading included, so the
      // subtraction cannot wrap below zero.
      const std::string pad(widths[k] - cell.size(), ' ');
      text += (k == 0 ? "" : "  ") + (kColumns[k].number ? pad + cell : cell + pad);
    }
    // Drops the blanks that padding leaves at the end, as when the circuit cell is empty. On a
    // line of blanks alone the search gives npos, and npos + 1 is 0, which empties it.
    text.erase(text.find_last_not_of(' ') + 1);
    return text + "\n";
  };
  std::string text = line([](std::size_t k) { return std::string(kColumns[k].name); });
  for (std::size_t r = 0; r < rows.size(); ++r) {
    text += line([&](std::size_t k) { return cells[r][k]; });
  }
  return text;
}

std::string phrasesOf(const ProfileRun& run, const std::vector<std::size_t>& conductors) {
  std::string text;
  for (const std::size_t i : conductors) {
    text += (text.empty() ? "" : ", ") + run.conductors.phrases[i];
  }
  return text;
}

std::string circuitName(const std::string& circuit) {
  return circuit.empty() ? "the energised conductors of no circuit" : "circuit \"" + circuit + "\"";
}

// How the constants were worked out, and what they leave out.
std::string headerText(const ProfileRun& run) {
  const LineConstants& constants = *run.lineConstants;
  const PerLength per = perLength(run);
  std::string text = "line constants per " + per.name + " at " + shortest(run.earth.frequencyHz) + " Hz, earth " +
                     shortest(run.earth.resistivityOhmM) + " ohm-m\n";
  // The real part, w mu0/8, does not depend on the spacing, so the 1 passed to mutualImpedance
  // serves only to make the call. At 60 Hz it is about 0.0592 ohm/km, shown as about 0.0953 ohm/mi
  // in a run in feet. The depth stays in metres in either case; with 100 ohm-m at 60 Hz it is
  // 850.6 m.
  text +=
      "  series impedance: each conductor's resistance, its internal and external inductance by its gmr,\n"
      "    and Carson's earth return in the modified form: earth resistance w mu0/8 = " +
      significant(mutualImpedance(1, run.earth).real() * per.km) + " ohm/" + per.name +
      ",\n    return depth De = 658.9 sqrt(rho/f) = " + fixedOrExponent(earthReturnDepthM(run.earth), 1) + " m\n";
  text += constants.yPhase
              ? "  shunt admittance: j w P^-1, P the potential coefficients with the conductors' images in the ground\n"
              : "  no shunt admittance: a conductor lies below the ground or is a cable\n";
  if (!constants.grounded.empty()) {
    text += "  eliminated by Kron's reduction (grounded wires): " + phrasesOf(run, constants.grounded) + "\n";
  }
  if (!constants.leftOut.empty()) {
    text += "  left out (no current, or grounded without a resistance): " + phrasesOf(run, constants.leftOut) + "\n";
  }
  if (!constants.circuits.empty()) {
    text +=
        "  sequences 0, 1, 2: zero, positive, negative; phases by their angles: a the nearest 0 deg,\n"
        "    b 120 deg behind it, c 120 deg ahead\n";
  }
  for (const ThreePhaseCircuit& circuit : constants.circuits) {
    text += "  " + circuitName(circuit.circuit) + ":";
    const char* labels[] = {" a ", ", b ", ", c "};
    for (std::size_t k = 0; k < 3; ++k) {
      // Two lookups: abc[k] is a position in constants.phases, which holds the conductor's index.
      // With phases {0, 2, 3} and abc[0] = 1, phase a is conductor 2.
      text += labels[k] + run.conductors.phrases[constants.phases[circuit.abc[k]]];
    }
    text += "\n";
  }
  for (const CircuitLeftOut& left : constants.circuitsLeftOut) {
    text += "  " + circuitName(left.circuit) + ": no sequence quantities: " + left.reason + "\n";
  }
  return text + "\n";
}

}  // namespace

std::string lineConstantsText(const ProfileRun& run, bool csv) {
  const std::vector<ConstantRow> rows = constantRows(run);
  return csv ? csvText(rows) : headerText(run) + alignedText(rows);
}

}  // namespace quorvel::profile
