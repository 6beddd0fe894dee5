/*
 * Refuses a run whose conductors lack a column the line constants need, then hands the set to the
 * engine. Conductors are checked in set order, so the first one at fault is reported; a problem
 * found by the engine itself becomes a ProfileError that names no conductor.
 */
#include "solve/line_constant_conductors.h"

#include <string>
#include <variant>

#include "values/profile_error.h"

namespace quorvel::profile {

namespace {

[[noreturn]] void refuse(const RunConductors& conductors, std::size_t i, const std::string& column,
                         const std::string& why) {
  // The origins and phrases run parallel to the set, so one index serves all three.
  const std::string& origin = conductors.origins[i];
  throw ProfileError((origin.empty() ? "--line-constants: " : origin + ": ") + "column " + column + ": " +
                     conductors.phrases[i] + " " + why);
}

void checkColumns(const RunConductors& conductors, std::size_t i) {
  const Conductor& c = conductors.set[i];
  const LineRole role = lineRole(c);
  if (role == LineRole::LeftOut) {
    return;
  }
  const std::string what = role == LineRole::Phase ? "is energised" : "is a grounded wire";
  // Written as !(x > 0) so that a NaN is refused along with zero and negative values.
  if (!(c.resistanceOhmKm > 0)) {
    refuse(conductors, i, "resistance_ohm_km (or resistance_ohm_mi)", what + ": --line-constants needs its resistance");
  }
  // A sheath is a tube: its mean radius is its GMR.
  if (!(c.gmrM > 0) && !isSheath(c)) {
    refuse(conductors, i, "gmr", what + ": --line-constants needs its geometric mean radius");
  }
  // A conductor outside the electric field passes without a diameter.
  if (takesPartInElectricField(c) && !(c.diameterM > 0)) {
    refuse(conductors, i, "diameter", what + " above the ground: --line-constants needs its diameter");
  }
}

}  // namespace

LineConstants runLineConstants(const RunConductors& conductors, const EarthReturn& earth) {
  for (std::size_t i = 0; i < conductors.set.size(); ++i) {
    checkColumns(conductors, i);
  }
  auto constants = lineConstants(conductors.set, earth);
  if (const auto* problem = std::get_if<LineConstantsProblem>(&constants)) {
    throw ProfileError("--line-constants: " + problem->reason);
  }
  return std::get<LineConstants>(std::move(constants));
}

}  // namespace quorvel::profile
