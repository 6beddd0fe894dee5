#pragma once

#include <string>
#include <string_view>
#include <vector>

// The text of quorvel-profile --help: under each heading, the entries of
// the options of that heading, as the option table gives them.

namespace quorvel::profile {

// The headings of --help, in the order shown. An option's row in the table
// names its heading; the entries under one heading follow the table's order.
enum class HelpGroup {
  Pole,
  Sections,
  Scenarios,
  GroundedWires,
  Phasing,
  Points,
  Limits,
  LimitChecks,
  Output,
  Pictures,
};

// An option's entry in --help: its heading and its lines (empty when
// another option's entry shows it).
struct OptionHelp {
  HelpGroup group;
  std::string_view text;
};

// The entries of every option, in the order of the option table.
[[nodiscard]] std::vector<OptionHelp> optionHelp();

// The whole text of --help.
[[nodiscard]] std::string helpText();

}  // namespace quorvel::profile
