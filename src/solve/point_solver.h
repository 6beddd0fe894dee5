#pragma once

#include <string>
#include <vector>

#include "engine/electric_field.h"
#include "engine/electric_slots.h"
#include "engine/ellipse.h"
#include "engine/field_solver.h"
#include "limits/limits.h"
#include "model/line_model.h"
#include "solve/point_quantities.h"

namespace quorvel::profile {

// What became of a point: its field, or why there is none to show.
enum class PointStatus {
  Ok,
  InsideConductor,  // within the radius of a conductor carrying current
  BeyondRange,      // the report could not show the field there
};

// The word the CSV gives a status: "ok", "inside-conductor", "beyond-range".
[[nodiscard]] std::string_view statusWord(PointStatus status);

// Why the field beyond range could not be shown.
enum class RangeCause {
  None,
  OnConductor,       // the point lies exactly on `slot`
  NearConductor,     // so close to `slot` that its term overflows
  CurrentsTooLarge,  // no conductor is near enough to explain it
};

// What became of the electric field at a point whose magnetic field is
// shown.
enum class ElectricStatus {
  NotSolved,        // the point has no magnetic field: it is inside a conductor or beyond range
  Ok,               // the values hold the field
  BelowGround,      // no field from the overhead line
  InsideConductor,  // within the radius of a conductor (or bundle) that takes part, electricSlot
  NoVoltage,        // no conductor of the run has a voltage: the run is magnetic only
};

// The field at one point. `status` is the magnetic field's; the magnetic
// values are all 0 unless the status is Ok. For the pole they are singles,
// as its exact solve stores them; for a section, doubles.
struct PointField {
  ObservationPoint point;  // as solved, for the pole
  PointStatus status = PointStatus::Ok;
  RangeCause cause = RangeCause::None;
  // The conductor the point is inside, on or near: its number in the run's
  // conductors (for the pole, its slot); 0 for none.
  int conductor = 0;
  // The electric field's status, and the conductor the point is inside,
  // for InsideConductor.
  ElectricStatus electric = ElectricStatus::NotSolved;
  int electricConductor = 0;
  // Whether the corona's quantities are worked out: with --corona, where
  // the electric field is (not below the ground, nor inside a bundle).
  bool corona = false;
  // The value of every quantity (point_quantities.h), in the table's order:
  // the magnetic ones 0 unless the status is Ok, the electric ones 0 unless
  // the electric status is Ok (in double precision, RMS in kV/m).
  QuantityValues values{};
  // Over the steps of a load file, where the run has one.
  PointStatistics statistics{};

  [[nodiscard]] double operator[](QuantityId id) const { return values[id.index]; }
  double& operator[](QuantityId id) { return values[id.index]; }
};

// How messages name each conductor of a run, by its number less 1: "the
// neutral conductor", `conductor "A1"`.
using ConductorPhrases = std::vector<std::string>;

// Whether the point's magnetic values hold its field.
[[nodiscard]] inline bool hasMagneticField(const PointField& field) { return field.status == PointStatus::Ok; }

// The status of the point's row, both fields together: the magnetic
// status's word when that is not "ok", else "below-ground" or
// "inside-conductor" for the electric field, else "ok".
[[nodiscard]] std::string_view rowStatusWord(const PointField& field);

// The conductor the point is inside, on or near, for either field; 0 for
// none.
[[nodiscard]] int rowConductor(const PointField& field);

// Why a point whose magnetic field is shown has no electric field, as a
// clause ("the point is below the ground"); empty when it has one.
[[nodiscard]] std::string electricClause(const PointField& field, const ConductorPhrases& phrases);

// Why a point has no magnetic field, as a clause ("the point lies inside
// the upper left transmission conductor"); empty for a point with one.
[[nodiscard]] std::string pointClause(const PointField& field, const ConductorPhrases& phrases);

// The phrases of the pole's eleven slots: "the upper left transmission
// conductor", ...
[[nodiscard]] ConductorPhrases slotPhrases();

// The pole's electric conductors prepared once for a run. Throws
// ProfileError "refused table: ..." when they give no field (a conductor
// without a diameter, two that touch, ...).
[[nodiscard]] PreparedElectricPole prepareElectricPole(const ConductorTable& pole, const ElectricTable& electric);

// Solves points for one pole, each exactly as the interactive program's
// first report after start-up: the pole's table as start-up and the ADJUST
// dialogues leave it, the neutral history and crest at zero, the same
// twelve steps and the same mean. The pole is prepared once, for the first
// solve of a fresh run, and every point is solved from it. A point within
// the radius of a conductor carrying current is not solved. The electric
// field comes from the prepared electric pole (that of the typical voltages
// and diameters when none is given).
// Adds the electric field at a point whose magnetic field is shown, with
// its limit ratio.
void addElectric(PointField& field, const ElectricPointField& electric, const SolverSettings& settings);

// Adds the corona's levels at a point whose electric field is shown, when
// the run has them.
void addCorona(PointField& field, double xM, double yM, const SolverSettings& settings);

class PointSolver {
 public:
  PointSolver(const ConductorTable& pole, SolverSettings settings);
  PointSolver(const ConductorTable& pole, PreparedElectricPole electric, SolverSettings settings);

  [[nodiscard]] PointField solve(ObservationPoint point) const;

 private:
  // The conductor carrying current whose radius holds the point, or 0.
  [[nodiscard]] int conductorHolding(ObservationPoint point) const;

  PreparedPole prepared_;
  PreparedElectricPole electric_;
  SolverSettings settings_;
};

}  // namespace quorvel::profile
