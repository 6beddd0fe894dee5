#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model/line_model.h"
#include "plan/options.h"
#include "write/summary.h"

// The summary of several scenarios side by side: one row per scenario and,
// for the magnetic field (B) and the electric field (E), the quantity
// checked against the limit (the resultant, or the maximum field with
// --limit-on max) at each right-of-way edge, its highest value and where
// that is, each beside its change against the first scenario in percent,
// and whether the scenario exceeds a limit.

namespace quorvel::profile {

class ScenarioComparison {
 public:
  // microtesla: the magnetic field in µT (--b-unit uT); grid: the highest
  // values are placed by both coordinates.
  ScenarioComparison(Unit unit, LimitOn limitOn, bool microtesla, std::optional<RowEdges> edges, bool grid);

  // The next scenario's summary, the first being the one compared against.
  void add(const std::string& name, const Summary& summary);

  [[nodiscard]] std::string text() const;

  // The change of `value` against `first` in percent, as a cell shows it
  // ("+12.5%", "-3.0%"); nothing when `first` is not positive.
  [[nodiscard]] static std::optional<std::string> changeText(double value, double first);

 private:
  struct Entry {
    std::string name;
    std::array<std::optional<Summary::Highest>, 2> highest;  // magnetic, electric
    std::vector<std::array<std::optional<double>, 2>> edges;
    bool exceeded = false;
    // The highest of each corona quantity, by its place in the table.
    std::array<std::optional<Summary::Highest>, kQuantityCount> corona{};
  };

  // With --corona, the highest of each corona quantity of each scenario,
  // in brackets the difference in dB against the first's.
  [[nodiscard]] std::string coronaText() const;

  [[nodiscard]] std::vector<std::string> headingRow() const;
  [[nodiscard]] std::vector<std::string> entryRow(const Entry& entry, const Entry& first) const;
  [[nodiscard]] std::string valueText(double value, bool electric) const;
  // A value with its change against `first`, when there is one to compare.
  [[nodiscard]] std::string cell(const std::optional<double>& value, const std::optional<double>& first,
                                 bool electric) const;
  [[nodiscard]] std::string whereText(const Summary::Highest& at) const;

  Unit unit_;
  LimitOn limitOn_;
  bool microtesla_;
  std::optional<RowEdges> edges_;
  bool grid_;
  std::vector<Entry> entries_;
};

}  // namespace quorvel::profile
