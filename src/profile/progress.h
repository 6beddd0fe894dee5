#pragma once

#include <string>

// The one-line progress bar of a long run, as text: the bar, the fraction
// done and the time left. Pure: the program decides when to show it, and
// where.

namespace quorvel::profile {

// "[##########          ]  50%  0:07 left", `width` characters of bar.
// The time left is given in whole seconds, rounded up, as M:SS or H:MM:SS.
[[nodiscard]] std::string progressLine(double fraction, double secondsLeft, int width);

// Whether a run is worth a bar: after `elapsed` seconds and `fraction` of
// the work, the whole run is expected to take about a second or more.
[[nodiscard]] bool worthABar(double fraction, double elapsed);

}  // namespace quorvel::profile
