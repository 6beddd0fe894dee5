#include "field/report.h"

// PLACEHOLDER until the report lands: nothing visible.
namespace quorvel {

void Report::solveAndReport() { solver_.computeFieldTable(); }

}  // namespace quorvel
