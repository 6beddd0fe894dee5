/*
 * Writes the result of a phasing search as a table with an introduction and a closing comparison,
 * or as bare CSV. phasingText wraps the run and the report in a View, which supplies units,
 * decimals and names to the other functions. Both forms put the present arrangement first and the
 * best ones after it in the report's order, each row built from figureCells under the headings of
 * figureHeadings. Those two must agree column for column in both layouts, the one for two edges
 * and the one for peaks. The table converts magnetic values to the run's unit; the CSV keeps mG.
 */
#include "write/phasing_output.h"

#include <algorithm>
#include <cmath>

#include "values/csv_cell.h"
#include "values/number_text.h"

namespace quorvel::profile {

namespace {

using phasing::Objective;
using phasing::PointFigures;

// The phases of a circuit's conductors, in their order: "0/-120/120".
std::string circuitPhasesText(const ShownArrangement& arrangement, const phasing::Circuit& circuit) {
  std::string text;
  for (const std::size_t i : circuit.conductors) {
    text += (text.empty() ? "" : "/") + shortest(arrangement.conductors[i].phaseDeg);
  }
  return text;
}

// Where the highest value of a field lies: its point, or nothing.
std::optional<std::size_t> peakOf(const ShownArrangement& arrangement, bool electric) {
  // Points without the asked field are skipped, and only a strictly higher value replaces the
  // peak, so the first of equal points wins: 3, 7, 7 gives index 1. The result is empty when no
  // point has the field.
  std::optional<std::size_t> peak;
  for (std::size_t p = 0; p < arrangement.figures.size(); ++p) {
    const PointFigures& f = arrangement.figures[p];
    const bool has = electric ? f.electric : f.magnetic;
    const double value = electric ? f.electricKvM : f.magneticMg;
    if (has && (!peak ||
                value > (electric ? arrangement.figures[*peak].electricKvM : arrangement.figures[*peak].magneticMg))) {
      peak = p;
    }
  }
  return peak;
}

// The view of the run the writers share.
struct View {
  // Only references are held, so a View must not outlive the run and the report it was made from.
  const ProfileRun& run;
  const PhasingReport& report;
  [[nodiscard]] bool microtesla() const { return run.microtesla; }
  [[nodiscard]] const PhasingPlan& plan() const { return *run.phasing; }
  [[nodiscard]] double lengthShown(const AskedLength& length) const { return length.in(run.unit); }
  [[nodiscard]] std::string lengthUnit() const { return run.unit == Unit::Feet ? "ft" : "m"; }
  [[nodiscard]] std::string valueName() const {
    return run.settings.limitOn == LimitOn::Max ? "maximum field" : "resultant";
  }
  [[nodiscard]] std::string magneticUnit() const { return microtesla() ? "µT" : "mG"; }
  [[nodiscard]] double magneticShown(double mg) const { return microtesla() ? mg / kMilligaussPerMicrotesla : mg; }
  [[nodiscard]] std::string objectiveUnit() const {
    // Both has no unit of its own, being a ratio to the limits, and leaves the switch for the
    // return below.
    switch (plan().objective) {
      case Objective::Magnetic:
        return magneticUnit();
      case Objective::Electric:
        return "kV/m";
      case Objective::Both:
        break;
    }
    return "limit ratio";
  }
  [[nodiscard]] double objectiveShown(double objective) const {
    // Objective values are held in mG, in kV/m or as a ratio; only the first depends on the run's
    // choice of unit.
    return plan().objective == Objective::Magnetic ? magneticShown(objective) : objective;
  }
  [[nodiscard]] int objectiveDecimals() const {
    // Limit ratios get six decimals, kV/m three, and magnetic values two whatever their unit.
    return plan().objective == Objective::Both ? 6 : plan().objective == Objective::Electric ? 3 : 2;
  }
};

std::string objectiveDescription(const View& view) {
  // With atEdges the plan's first two points are the edges, and the y shown is that of the first.
  const std::string where =
      view.plan().atEdges
          ? "at the right-of-way edges x = " + fixedOrExponent(view.lengthShown(view.plan().points[0].x), 2) +
                " and x = " + fixedOrExponent(view.lengthShown(view.plan().points[1].x), 2) + " " + view.lengthUnit() +
                ", y = " + fixedOrExponent(view.lengthShown(view.plan().points[0].y), 2) + " " + view.lengthUnit()
          : "over the " + std::to_string(view.plan().points.size()) + " points";
  switch (view.plan().objective) {
    case Objective::Magnetic:
      return "the highest magnetic field (" + view.valueName() + ", " + view.magneticUnit() + ") " + where;
    case Objective::Electric:
      return "the highest electric field (" + view.valueName() + ", kV/m) " + where;
    case Objective::Both:
      break;
  }
  return "the larger of the highest magnetic and electric fields' ratios to their limits (" + view.valueName() + ") " +
         where;
}

std::string relabellingsText(const phasing::SearchResult& search) {
  std::vector<double> turns;
  std::vector<double> reflections;
  for (const phasing::Relabelling& r : search.relabellings) {
    // A turn by 0 degrees changes nothing and is left out, but a reflection with 0 is kept, since
    // th -> -th still changes the phases.
    if (r.reflection) {
      reflections.push_back(r.degrees);
    } else if (r.degrees != 0) {
      turns.push_back(r.degrees);
    }
  }
  if (turns.empty() && reflections.empty()) {
    return "no relabelling of the phases is common to all circuits";
  }
  // Takes its argument by value, so sorting leaves the caller's list alone. It joins 240, 0, 120
  // as "0, 120 and 240".
  const auto list = [](std::vector<double> degrees) {
    std::sort(degrees.begin(), degrees.end());
    std::string text;
    for (std::size_t i = 0; i < degrees.size(); ++i) {
      text += (i == 0 ? "" : i + 1 == degrees.size() ? " and " : ", ") + shortest(degrees[i]);
    }
    return text;
  };
  std::string text = "relabellings of the phases common to all circuits:";
  if (!turns.empty()) {
    text += " turns th -> th + a for a = " + list(turns);
  }
  if (!reflections.empty()) {
    text += std::string(turns.empty() ? "" : ";") + " reflections th -> b - th for b = " + list(reflections);
  }
  return text;
}

// The columns of one arrangement's figures, as text cells: the objective,
// then each edge's fields or each field's peak and where.
std::vector<std::string> figureCells(const View& view, const ShownArrangement& a, bool csv) {
  std::vector<std::string> cells;
  // The decimals count for the table only; CSV takes the value through shortest.
  const auto number = [csv](double value, int decimals) {
    return csv ? shortest(value) : fixedOrExponent(value, decimals);
  };
  const auto magnetic = [&](double mg) { return csv ? shortest(mg) : fixedOrExponent(view.magneticShown(mg), 2); };
  // In CSV the objective stays in mG even when the run shows microtesla, as the heading
  // objective_mG says.
  cells.push_back(csv ? shortest(a.objective) : number(view.objectiveShown(a.objective), view.objectiveDecimals()));
  if (view.plan().atEdges) {
    // The outer loop runs over the field, so the cells come as both magnetic edges, then both
    // electric ones. The headings fit only when figures holds exactly two points.
    for (const bool electric : {false, true}) {
      for (const PointFigures& f : a.figures) {
        const bool has = electric ? f.electric : f.magnetic;
        cells.push_back(!has ? (csv ? "" : "-") : electric ? number(f.electricKvM, 3) : magnetic(f.magneticMg));
      }
    }
    return cells;
  }
  for (const bool electric : {false, true}) {
    const std::optional<std::size_t> peak = peakOf(a, electric);
    if (!peak) {
      // Fills value, x and y, so that a field with no peak still takes its three columns and later
      // cells keep their place.
      cells.insert(cells.end(), 3, csv ? "" : "-");
      continue;
    }
    const PointFigures& f = a.figures[*peak];
    // The figures and the plan's points share one index.
    const AskedPoint& point = view.plan().points[*peak];
    cells.push_back(electric ? number(f.electricKvM, 3) : magnetic(f.magneticMg));
    cells.push_back(number(view.lengthShown(point.x), 2));
    cells.push_back(number(view.lengthShown(point.y), 2));
  }
  return cells;
}

std::vector<std::string> figureHeadings(const View& view, bool csv) {
  const std::string u = view.lengthUnit();
  if (csv) {
    // The magnetic names are fixed to mG, because figureCells converts no magnetic value for CSV;
    // only the lengths follow the run's unit.
    const std::string objective = view.plan().objective == Objective::Magnetic   ? "objective_mG"
                                  : view.plan().objective == Objective::Electric ? "objective_kV_m"
                                                                                 : "objective_limit_ratio";
    if (view.plan().atEdges) {
      return {objective, "b_edge1_mG", "b_edge2_mG", "e_edge1_kV_m", "e_edge2_kV_m"};
    }
    return {objective, "b_peak_mG", "b_peak_x_" + u, "b_peak_y_" + u, "e_peak_kV_m", "e_peak_x_" + u, "e_peak_y_" + u};
  }
  const std::string b = "B (" + view.magneticUnit() + ")";
  const std::string objective = "objective (" + view.objectiveUnit() + ")";
  if (view.plan().atEdges) {
    const std::string x1 = fixedOrExponent(view.lengthShown(view.plan().points[0].x), 2);
    const std::string x2 = fixedOrExponent(view.lengthShown(view.plan().points[1].x), 2);
    return {objective, "B " + x1 + " " + u, "B " + x2 + " " + u, "E " + x1 + " " + u, "E " + x2 + " " + u};
  }
  return {objective,       "B peak (" + view.magneticUnit() + ")",
          "x (" + u + ")", "y (" + u + ")",
          "E peak (kV/m)", "x (" + u + ")",
          "y (" + u + ")"};
}

// The circuits and their conductors: "circuits: A (a1 a2 a3); B (b1 b2 b3)".
std::string circuitsText(const View& view) {
  const PhasingPlan& plan = view.plan();
  std::string text = "circuits:";
  for (std::size_t c = 0; c < plan.circuits.size(); ++c) {
    text += std::string(c == 0 ? " " : "; ") + plan.circuits[c].name + " (";
    for (std::size_t i = 0; i < plan.circuits[c].conductors.size(); ++i) {
      text += (i == 0 ? "" : " ") + view.run.conductors.set[plan.circuits[c].conductors[i]].name;
    }
    text += ")";
  }
  return text;
}

// What is kept lowest, the circuits, the search and the limits, then a
// blank line.
std::string tableIntroduction(const View& view) {
  const PhasingReport& report = view.report;
  std::string text = "Phasing: keeps lowest " + objectiveDescription(view) + "\n";
  text += circuitsText(view);
  text += "\n" + std::to_string(report.search.arrangements) + " arrangements, " +
          std::to_string(report.search.counted) + " counted once each (" + relabellingsText(report.search) + ")\n";
  // With Both, this test and the next pass and both limits are printed; a single-field objective
  // prints its own limit alone.
  if (view.plan().objective == Objective::Both || view.plan().objective == Objective::Magnetic) {
    text += "magnetic limit: " + view.run.limit.description + "\n";
  }
  if (view.plan().objective != Objective::Magnetic) {
    text += "electric limit: " + view.run.limit.electric.description + "\n";
  }
  text += "\n";
  return text;
}

using TableRow = std::vector<std::string>;

// The heading, the present arrangement and the best ones, as cells.
std::vector<TableRow> tableRows(const View& view) {
  const PhasingReport& report = view.report;
  const PhasingPlan& plan = view.plan();
  std::vector<TableRow> rows;
  TableRow heading{"rank"};
  // The headings live in a temporary that lasts for the whole loop, so their strings can be moved
  // out.
  for (std::string& h : figureHeadings(view, false)) {
    heading.push_back(std::move(h));
  }
  for (const phasing::Circuit& circuit : plan.circuits) {
    heading.push_back(circuit.name);
  }
  rows.push_back(heading);
  const auto addRow = [&](const std::string& rank, const ShownArrangement& a) {
    TableRow row{rank};
    for (std::string& cell : figureCells(view, a, false)) {
      row.push_back(std::move(cell));
    }
    for (const phasing::Circuit& circuit : plan.circuits) {
      row.push_back(circuitPhasesText(a, circuit));
    }
    rows.push_back(std::move(row));
  };
  addRow("present", report.present);
  for (std::size_t r = 0; r < report.best.size(); ++r) {
    // The present arrangement can turn up again among the best; the tag marks it there, while its
    // own row above has no rank.
    addRow(std::to_string(r + 1) + (report.best[r].present ? " (present)" : ""), report.best[r]);
  }
  return rows;
}

// The columns a cell takes: the micro sign takes two bytes and one column.
std::size_t shownWidth(const std::string& cell) {
  std::size_t width = 0;
  for (const char c : cell) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and add nothing. "µT" is the three
    // bytes C2 B5 54; B5 is skipped and the width is 2.
    width += (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 0 : 1;
  }
  return width;
}

// The rows in columns two apart: the rank and the phases (from column
// index `figures` on) to the left, the figures to the right.
std::string alignedText(const std::vector<TableRow>& rows, std::size_t figures) {
  // The first row sets the number of columns, so rows must not be empty and no row may be longer
  // than the first.
  std::vector<std::size_t> widths(rows.front().size());
  for (const TableRow& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      widths[i] = std::max(widths[i], shownWidth(row[i]));
    }
  }
  std::string text;
  for (const TableRow& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      // Pads by shown width; padding by size() would leave a cell with a micro sign one column
      // short.
      const std::string pad(widths[i] - shownWidth(row[i]), ' ');
      const bool left = i == 0 || i >= figures;
      line += (i == 0 ? "" : "  ") + (left ? row[i] + pad : pad + row[i]);
    }
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\n";
  }
  return text;
}

// The best arrangement's objective against the present one's, when there
// is a best one.
std::string bestText(const View& view) {
  const PhasingReport& report = view.report;
  // The call to report.best.front() below needs at least one entry.
  if (report.best.empty()) {
    return "";
  }
  const double now = report.present.objective;
  const double best = report.best.front().objective;
  std::string text = "\nbest: " + fixedOrExponent(view.objectiveShown(best), view.objectiveDecimals()) + " " +
                     view.objectiveUnit() + " against " +
                     fixedOrExponent(view.objectiveShown(now), view.objectiveDecimals()) + " " + view.objectiveUnit() +
                     " now";
  // The change is relative to the present objective, so it is given only when that is above zero:
  // from 20 to 15 it is -25.0%. It is taken from the unconverted values, as the unit cancels in
  // the ratio.
  if (now > 0) {
    text += formatted(" (%+.1f%%)", (best - now) / now * 100);
  }
  text += report.limitExceeded ? "; even the best EXCEEDS the limit\n" : "\n";
  return text;
}

std::string tableText(const View& view) {
  const std::vector<TableRow> rows = tableRows(view);
  // Each circuit adds one phase column at the end, so what is left is the index of the first of
  // them: 1 rank, 7 peak figures and 2 circuits make 10 cells, and 10 - 2 = 8.
  const std::size_t figures = rows.front().size() - view.plan().circuits.size();
  return tableIntroduction(view) + alignedText(rows, figures) + bestText(view);
}

std::string csvText(const View& view) {
  const PhasingReport& report = view.report;
  const PhasingPlan& plan = view.plan();
  std::string text = "rank";
  for (const std::string& h : figureHeadings(view, true)) {
    text += "," + h;
  }
  for (const phasing::Circuit& circuit : plan.circuits) {
    // One column per conductor here, where the table has one per circuit. The rows below run
    // through the same two loops, which keeps each phase under its heading.
    for (const std::size_t i : circuit.conductors) {
      text += "," + csvCell("phase_" + view.run.conductors.set[i].name);
    }
  }
  text += "\n";
  const auto addRow = [&](const std::string& rank, const ShownArrangement& a) {
    text += rank;
    for (const std::string& cell : figureCells(view, a, true)) {
      text += "," + cell;
    }
    for (const phasing::Circuit& circuit : plan.circuits) {
      for (const std::size_t i : circuit.conductors) {
        text += "," + shortest(a.conductors[i].phaseDeg);
      }
    }
    text += "\n";
  };
  addRow("present", report.present);
  for (std::size_t r = 0; r < report.best.size(); ++r) {
    // No tag for the present arrangement, unlike the table: the rank stays a bare number.
    addRow(std::to_string(r + 1), report.best[r]);
  }
  return text;
}

}  // namespace

std::string phasingText(const ProfileRun& run, const PhasingReport& report, bool csv) {
  const View view{run, report};
  return csv ? csvText(view) : tableText(view);
}

}  // namespace quorvel::profile
