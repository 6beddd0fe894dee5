/*
 * Solves a section's fields batch by batch in one fixed buffer, then turns each point's field into
 * corona levels and stores them in the caller's arrays at that point's index.
 */
#include "corona_arrays.h"

#include <algorithm>
#include <limits>
#include <span>
#include <variant>

namespace quorvel::python {

namespace {

using profile::kQuantities;
using profile::kQuantityCount;

// The points the section solves at once, as Section.fields does.
constexpr std::size_t kPointsAtOnce = 64;

void writePoint(const CoronaArrays& a, std::size_t i, const SectionField& at, const profile::CoronaLine& line) {
  // Both the status and the variant must agree before the levels are worked out; otherwise the
  // point gets NaN.
  const bool held = at.status == SectionField::Status::Ok && std::holds_alternative<ElectricField>(at.electric);
  const profile::CoronaLevels levels = held ? profile::coronaAt(line, a.x[i], a.y[i]) : profile::CoronaLevels{};
  for (std::size_t q = 0; q < kQuantityCount; ++q) {
    // The arrays of the other quantities may be null, so they must be skipped.
    if (kQuantities[q].ofCorona != nullptr) {
      a.quantities[q][i] = held ? kQuantities[q].ofCorona(levels) : std::numeric_limits<double>::quiet_NaN();
    }
  }
}

}  // namespace

void solveCorona(const PreparedSection& section, const profile::CoronaLine& line, const CoronaArrays& arrays) {
  std::array<SectionField, kPointsAtOnce> fields;
  for (std::size_t first = 0; first < arrays.count; first += kPointsAtOnce) {
    // The last batch may be short: 150 points go as 64, 64 and 22.
    const std::size_t count = std::min(kPointsAtOnce, arrays.count - first);
    section.atPoints({arrays.x + first, count}, {arrays.y + first, count}, std::span(fields).first(count));
    for (std::size_t k = 0; k < count; ++k) {
      writePoint(arrays, first + k, fields[k], line);
    }
  }
}

}  // namespace quorvel::python
