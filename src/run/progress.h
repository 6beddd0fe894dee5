#pragma once

#include <cstddef>
#include <optional>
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

// The time a run has left, from the rate it is measured to go at: the
// points done between its first look and its last over the time between
// them, so that what came before the first look (reading the pole,
// starting the threads) does not count.
class RateEstimate {
 public:
  // A look at the run: `done` points after `seconds`.
  void look(double seconds, std::size_t done);

  // The seconds left for `total` points at the measured rate; nothing
  // until two looks are apart in time and in points.
  [[nodiscard]] std::optional<double> secondsLeft(std::size_t total) const;

 private:
  struct Look {
    double seconds;
    std::size_t done;
  };
  std::optional<Look> first_;
  std::optional<Look> last_;
};

}  // namespace quorvel::profile
