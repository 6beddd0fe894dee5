/*
 * Solves the field at one point and prints it as a table of steps with a mean, or as a short
 * message when there is no result to show. The solve also feeds the shared line model: its neutral
 * history goes in, and the new history and the crest are stored before the result is judged. The
 * print methods only format what they are handed. Headings, blanks and the vector mask depend on
 * each other's widths, so they must change together.
 */
#include "screens/report.h"

#include <string>

#include "console/cp437.h"
#include "console/number_printing.h"
#include "engine/neutral_tracking.h"
#include "engine/step_magnitudes.h"
#include "model/precision.h"
#include "values/number_format.h"
#include "values/report_values.h"

namespace quorvel {

namespace {

// Nine places, the point and three decimals: 13 characters for each of the three numeric columns.
constexpr std::string_view kVectorMask = "#########.###";

// Steps are 30 degrees apart: step 0 has one digit, steps 1 to 3 have two (30 to 90) and step 4
// starts the three-digit angles at 120. Two, one or no leading blanks make up the difference, so
// the degree signs line up.
std::string thetaText(int step) {
  std::string text = numberText(toSingle(ext(30) * step));
  if (step == 0) {
    text.insert(0, "  ");
  } else if (step <= 3) {
    text.insert(0, " ");
  }
  return text + kDegreeSign;
}

// The dipole column; a step without any field has no direction to show.
std::string dipoleText(float x, float y) {
  const std::optional<float> degrees = dipoleDegrees(x, y);
  if (!degrees) {
    return " none";
  }
  return numberText(*degrees) + kDegreeSign;
}

}  // namespace

void Report::solveAndReport(ObservationPoint point) {
  printHeader();
  const FieldSolution solution = solver_.computeFieldTable(line_.table, point, line_.neutral);
  // The next solve starts from this history, and the home screen shows the
  // crest in the neutral and underground rows.
  line_.neutral = solution.history;
  placeCrest(line_.table, solution.history);
  const FieldStepTable steps = withStepZeroGuard(solution.steps);
  const StepMagnitudes magnitudes = stepMagnitudes(steps);
  // Either sign of failure drops the whole table, so no partial rows appear. Testing meanEmf here
  // is also what allows it to be dereferenced below.
  if (solution.beyondRange || !magnitudes.meanEmf) {
    printBeyondRange(solution.nearest);
  } else {
    printRows(steps, magnitudes);
    printMean(*magnitudes.meanEmf, point);
  }
  console_.printText("     Any key continues", Ending::EndLine);
  // Any key ends the report; which one is not looked at.
  console_.readKey();
}

void Report::printHeader() {
  console_.printText("", Ending::EndLine);
  console_.printText("                            Problem Solution", Ending::EndLine);
  console_.printText("", Ending::EndLine);
  console_.printText("        THETA      X VECTOR     Y VECTOR       EMF       DIPOLE ANGLE", Ending::EndLine);
}

void Report::printRows(const FieldStepTable& s, const StepMagnitudes& magnitudes) {
  for (std::size_t k = 0; k < kFieldSteps; ++k) {
    console_.printText("        ", Ending::NoBreak);
    console_.printText(thetaText(static_cast<int>(k)), Ending::NoBreak);
    printMasked(console_, kVectorMask, {s.xVec[k], s.yVec[k], magnitudes.emf[k]}, Ending::NoBreak);
    console_.printText("       ", Ending::NoBreak);
    console_.printText(dipoleText(s.xVec[k], s.yVec[k]), Ending::EndLine);
  }
}

void Report::printMean(float meanEmf, ObservationPoint point) {
  const Unit& unit = line_.unit;
  console_.printText("", Ending::EndLine);
  console_.printText("  The mean EMF at", Ending::NoBreak);
  // The factor converts the stored coordinate to the display unit, and the label comes from the
  // same unit, so number and label agree.
  console_.printText(coordinateText(ext(point.x) * ext(unitFactor(unit))), Ending::NoBreak);
  console_.printText(" " + std::string(unitLabel(unit)) + " from centerpole and", Ending::NoBreak);
  console_.printText(coordinateText(ext(point.y) * ext(unitFactor(unit))), Ending::NoBreak);
  console_.printText(" " + std::string(unitLabel(unit)) + " above", Ending::EndLine);
  console_.printText("  ground level is ", Ending::NoBreak);
  console_.printText(meanText(hundredths(ext(meanEmf))), Ending::NoBreak);
  console_.printText(" mG or ", Ending::NoBreak);
  // Starts again from meanEmf, not from the figure shown in mG, so that one's rounding is not
  // carried over.
  console_.printText(meanText(microtesla(meanEmf)), Ending::NoBreak);
  console_.printText(std::string(" ") + kMicroSign + "T.", Ending::EndLine);
}

void Report::printBeyondRange(const NearestConductor& nearest) {
  // Slot 0 stands for no conductor, so it is ruled out before conductorName is asked for a name.
  if (nearest.slot == 0) {
    console_.printText("  The field at the point is beyond range.", Ending::EndLine);
  } else if (!nearest.explainsOverflow()) {
    console_.printText("  The field at the point is beyond range: the currents are too large.", Ending::EndLine);
  } else {
    const std::string where = nearest.atPoint ? "  The point lies on the " : "  The point lies too close to the ";
    console_.printText(where + std::string(conductorName(nearest.slot)) + ".", Ending::EndLine);
  }
  console_.printText("", Ending::EndLine);
}

}  // namespace quorvel
