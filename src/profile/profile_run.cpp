#include "profile/profile_run.h"

#include <utility>

#include "profile/summary.h"

namespace quorvel::profile {

std::unique_ptr<RowWriter> writerFor(const ProfileRun& run, TextSink sink, bool unicode) {
  switch (run.form) {
    case OutputForm::Csv:
      return csvWriter(std::move(sink), run.unit);
    case OutputForm::Plot:
      return plotWriter(std::move(sink), run.limit, run.unit, PlotSize{}, unicode);
    case OutputForm::Table:
      break;
  }
  return tableWriter(std::move(sink), run.unit, run.settings.limitOn);
}

void computeProfile(const ProfileRun& run, RowWriter& writer, const ProgressHook& progress) {
  const PointSolver solver(run.pole, run.settings);
  Summary summary(run.limit, run.settings.limitOn, run.unit);
  writer.begin();
  const std::size_t total = run.points.size();
  for (std::size_t i = 0; i < total; ++i) {
    if (progress && i % kPointsPerProgress == 0) {
      progress(i, total);
    }
    PointRow row;
    row.asked = run.points.at(i);
    row.field = solver.solve(row.asked.solved);
    summary.add(row);
    writer.write(row);
  }
  if (run.row) {
    for (const AskedPoint& edge : *run.row) {
      summary.addEdge(PointRow{edge, solver.solve(edge.solved)});
    }
  }
  if (progress) {
    progress(total, total);
  }
  writer.end(summary);
}

}  // namespace quorvel::profile
