#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/conductor.h"
#include "engine/corona.h"
#include "engine/prepared_section.h"

// The corona of a run's energised conductors (--corona): each phase's
// bundle with its maximum surface gradient and its generated quantities,
// worked out once from the prepared section's charges, and at a point the
// audible noise and the radio interference of them all, the point's height
// being the microphone's and the antenna's. Grounded wires take no part.

namespace quorvel::profile {

// The altitudes and radio frequencies a run may ask for: the standard
// atmosphere's lowest layer where lines are built, and the broadcast bands.
inline constexpr double kLowestAltitudeM = -500;
inline constexpr double kHighestAltitudeM = 6000;
inline constexpr double kHighestRadioFrequencyMHz = 30;

// What --altitude and --ri-frequency set.
struct CoronaSettings {
  double altitudeM = 0;
  double riFrequencyMHz = 0.5;
};

// One energised conductor: where its bundle's centre is, its bundle, and
// what it generates (EPRI A5 and A50, dB above 1 W/m; BPA PWL).
struct CoronaPhase {
  std::size_t conductor = 0;  // its index in the run's conductors
  double xM = 0;
  double yM = 0;
  CoronaBundle bundle;
  double heavyRainDb = 0;
  double wetDb = 0;
  double bpaPowerDb = 0;
};

struct CoronaLine {
  std::vector<CoronaPhase> phases;
  CoronaSettings settings;
};

// A point's levels, dB(A) for the audible noise and dB above 1 µV/m for
// the radio interference.
struct CoronaLevels {
  double epriL5Rain = 0;
  double epriL50Rain = 0;
  double bpaL50Rain = 0;
  double bpaL5Rain = 0;
  double bpaFair = 0;
  double radioFair = 0;
};

// The energised conductors of the set (those with a voltage that carry a
// charge in the section) as phases, each with its bundle's maximum
// gradient.
[[nodiscard]] CoronaLine coronaLine(const std::vector<Conductor>& set, const PreparedSection& section,
                                    CoronaSettings settings);

// The levels at a point (meters), from its distances to each phase's
// bundle centre. The line has at least one phase.
[[nodiscard]] CoronaLevels coronaAt(const CoronaLine& line, double xM, double yM);

// The warnings of a line outside the ranges the formulas were fitted on,
// one line per cause (voltages outside 230 to 1500 kV, bundles of more
// than 16), each naming the values outside and how many conductors have
// them.
[[nodiscard]] std::vector<std::string> coronaRangeWarnings(const CoronaLine& line, const std::vector<Conductor>& set);

}  // namespace quorvel::profile
