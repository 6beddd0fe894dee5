#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "plan/options.h"
#include "write/output.h"

// The writers of the map and the pictures. Each keeps what its picture
// needs of the rows as they come (one value per point of a grid, or the two
// curves of a profile) and draws the picture when the last row is in.

namespace quorvel::profile {

// The terminal map of the grid in run.pictures.look, then the summary.
[[nodiscard]] std::unique_ptr<RowWriter> mapWriter(TextSink sink, const ProfileRun& run, bool unicode);

// The summary alone.
[[nodiscard]] std::unique_ptr<RowWriter> summaryWriter(TextSink sink);

// Hands every row on to `inner` and writes the picture of the run to each
// file of run.pictures.files, as SVG, PNG or PDF: the contour map of a
// grid, or the chart of a profile. Every file is checked when the run
// begins (a ProfileError when one cannot be written) and is put in place,
// whole, through writeFileSafely before the inner writer ends.
[[nodiscard]] std::unique_ptr<RowWriter> withPictureFiles(std::unique_ptr<RowWriter> inner, const ProfileRun& run);

// The pictures of the run alone: the one asked for as "-" written into
// `output` when the last row is in (the picture on standard output), any
// others to their files.
[[nodiscard]] std::unique_ptr<RowWriter> pictureOutputWriter(TextSink output, const ProfileRun& run);

// The one chart of several scenarios' profiles: a curve of each, named by
// it in the legend, of the quantity --field names (the resultant or the
// maximum of the magnetic or the electric field), on the same axes.
// `begin` checks the files before the run, `add` takes each scenario's
// rows as they come, and `end` draws the chart and writes it to each file,
// or into `output` for the one asked for as "-".
class ScenarioChart {
 public:
  ScenarioChart() = default;
  ScenarioChart(const ScenarioChart&) = delete;
  ScenarioChart& operator=(const ScenarioChart&) = delete;
  virtual ~ScenarioChart() = default;

  virtual void begin() = 0;
  virtual void add(std::size_t scenario, const PointRow& row) = 0;
  virtual void end() = 0;
};

[[nodiscard]] std::unique_ptr<ScenarioChart> scenarioChart(std::vector<const ProfileRun*> runs,
                                                           std::vector<std::string> names,
                                                           std::vector<PictureTarget> files, TextSink output);

}  // namespace quorvel::profile
