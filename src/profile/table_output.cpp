#include <cstdio>
#include <string>

#include "model/precision.h"
#include "profile/output.h"
#include "values/report_values.h"

namespace quorvel::profile {

namespace {

template <typename... Values>
std::string formatted(const char* format, Values... values) {
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

}  // namespace

std::string tableText(const std::vector<PointField>& fields) {
  std::string text = "     x (m)     y (m)  resultant (mG)  resultant (µT)    max (mG)    min (mG)   max/limit\n";
  for (const PointField& f : fields) {
    text += formatted("%10.2f%10.2f", static_cast<double>(f.point.x), static_cast<double>(f.point.y));
    if (f.skipped) {
      text += "  no field shown: " + *f.skipped + "\n";
      continue;
    }
    text += formatted("%16.2f%16.3f%12.2f%12.2f%12.6f\n", static_cast<double>(hundredths(ext(f.resultantMg))),
                      static_cast<double>(microtesla(f.resultantMg)), f.ellipse.maxMg, f.ellipse.minMg, f.limitRatio);
  }
  return text;
}

std::string csvText(const std::vector<PointField>& fields) {
  std::string text = "x_m,y_m,resultant_mG,resultant_uT,max_mG,min_mG,limit_ratio\n";
  for (const PointField& f : fields) {
    text += formatted("%.9g,%.9g", static_cast<double>(f.point.x), static_cast<double>(f.point.y));
    if (f.skipped) {
      text += ",,,,,\n";
      continue;
    }
    text += formatted(",%.9g,%.17g,%.17g,%.17g,%.17g\n", static_cast<double>(f.resultantMg), f.resultantUt,
                      f.ellipse.maxMg, f.ellipse.minMg, f.limitRatio);
  }
  return text;
}

std::string summaryText(const std::vector<PointField>& fields, const ExposureLimit& limit) {
  const PointField* highestResultant = nullptr;
  const PointField* highestMax = nullptr;
  std::string skippedLines;
  std::size_t skipped = 0;
  for (const PointField& f : fields) {
    if (f.skipped) {
      ++skipped;
      skippedLines += formatted("  skipped x = %.2f m, y = %.2f m: ", static_cast<double>(f.point.x),
                                static_cast<double>(f.point.y)) +
                      *f.skipped + "\n";
      continue;
    }
    if (!highestResultant || f.resultantMg > highestResultant->resultantMg) {
      highestResultant = &f;
    }
    if (!highestMax || f.ellipse.maxMg > highestMax->ellipse.maxMg) {
      highestMax = &f;
    }
  }
  std::string text = "\nSummary\n";
  text += formatted("  points: %zu", fields.size());
  text += skipped ? formatted(", %zu skipped\n", skipped) : std::string("\n");
  text += skippedLines;
  if (!highestResultant) {
    return text + "  no point has a field to show\n";
  }
  const auto where = [](const PointField& f) {
    return formatted(" at x = %.2f m, y = %.2f m\n", static_cast<double>(f.point.x), static_cast<double>(f.point.y));
  };
  text += formatted("  highest resultant:     %.2f mG (%.3f µT)",
                    static_cast<double>(hundredths(ext(highestResultant->resultantMg))),
                    static_cast<double>(microtesla(highestResultant->resultantMg))) +
          where(*highestResultant);
  text += formatted("  highest maximum field: %.2f mG (%.3f µT)", highestMax->ellipse.maxMg,
                    highestMax->ellipse.maxMg / kMilligaussPerMicrotesla) +
          where(*highestMax);
  text += "  limit: " + limit.description + "\n";
  const double peak = highestMax->ellipse.maxMg;
  if (peak <= limit.milligauss) {
    text += formatted("  margin: the highest maximum field is %.4g%% of the limit, %.2f mG below it\n",
                      highestMax->limitRatio * 100, limit.milligauss - peak);
  } else {
    text += formatted("  margin: the highest maximum field EXCEEDS the limit by %.2f mG (%.4g times the limit)\n",
                      peak - limit.milligauss, highestMax->limitRatio);
  }
  return text;
}

}  // namespace quorvel::profile
