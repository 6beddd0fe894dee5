#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "engine/space_conductor.h"
#include "section_value.h"
#include "solve/load_fields.h"
#include "solve/point_quantities.h"
#include "solve/run_conductors.h"

// Section.statistics: the statistics over a load series (a file or arrays
// of currents) at numpy's points, each column of the profile's table of
// statistics an array, solved on every core.

namespace quorvel::python {

// The section's conductors as a run's, for the load series' parts.
[[nodiscard]] profile::RunConductors runConductorsOf(const SectionValue& section);

// The conductors of lines in three dimensions as a run's.
[[nodiscard]] profile::RunConductors runConductorsOf(const std::vector<SpaceConductor>& lines);

// The columns of the run's statistics (as the profile's CSV names them)
// and, for each, a value per point: NaN where the point has no field.
struct StatisticArrays {
  std::vector<profile::StatisticColumn> columns;
  std::vector<std::vector<double>> values;
};

// Solves the points (x[i], y[i]) on `threads` threads (0: every usable
// CPU), without the interpreter.
[[nodiscard]] StatisticArrays statisticsAt(const profile::LoadFields& loads, LimitOn limitOn, std::span<const double> x,
                                           std::span<const double> y, unsigned threads);

// The same at points (x[i], y[i], z[i]) near lines in three dimensions.
[[nodiscard]] StatisticArrays spaceStatisticsAt(const profile::LoadFields& loads, LimitOn limitOn,
                                                std::span<const double> x, std::span<const double> y,
                                                std::span<const double> z, unsigned threads);

}  // namespace quorvel::python
