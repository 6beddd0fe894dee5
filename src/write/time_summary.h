#pragma once

#include <array>
#include <optional>
#include <string>

#include "limits/limits.h"
#include "points/point_source.h"
#include "solve/point_quantities.h"

// The summary's lines of a run with loads: of each field with statistics,
// the point of the highest mean and of the highest 99th percentile, and the
// highest value of the statistic --check judges against the limit.

namespace quorvel::profile {

struct PointRow;

class TimeSummary {
 public:
  // `steps` and `file` name the load file; `checked` is the slot of the
  // statistic judged.
  TimeSummary(std::size_t steps, std::string file, LimitOn limitOn, std::size_t checked);

  // A point judged by the summary.
  void add(const PointRow& row);

  // The lines, each "  ...\n"; where(x, y, z) places a point as the summary
  // does, and the limits give the checked statistic's margin.
  template <typename Where>
  [[nodiscard]] std::string text(const Where& where, const ExposureLimit& limit) const;

 private:
  struct Place {
    AskedLength x, y;
    std::optional<AskedLength> z;  // a point's height in three dimensions
    double value = 0;
  };
  // The highest mean, p99 and checked statistic of each field.
  struct Highest {
    std::optional<Place> mean, p99, checked;
  };
  [[nodiscard]] std::string fieldLines(bool electric, const Highest& highest, double limit, const std::string& unit,
                                       int decimals, const std::string& placeOfMean, const std::string& placeOfP99,
                                       const std::string& placeOfChecked) const;

  std::size_t steps_;
  std::string file_;
  LimitOn limitOn_;
  std::size_t checked_;
  std::array<Highest, 2> highest_;  // the magnetic field's, the electric's
};

template <typename Where>
std::string TimeSummary::text(const Where& where, const ExposureLimit& limit) const {
  std::string text = "  over time: " + std::to_string(steps_) + " steps of " + file_ + "\n";
  const auto placeOf = [&](const std::optional<Place>& p) { return p ? where(p->x, p->y, p->z) : std::string(); };
  for (const bool electric : {false, true}) {
    const Highest& h = highest_[electric ? 1 : 0];
    if (!h.mean) {
      continue;
    }
    text += fieldLines(electric, h, electric ? limit.electric.kvPerM : limit.milligauss, electric ? "kV/m" : "mG",
                       electric ? 3 : 2, placeOf(h.mean), placeOf(h.p99), placeOf(h.checked));
  }
  return text;
}

}  // namespace quorvel::profile
