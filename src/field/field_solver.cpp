#include "field/field_solver.h"

// PLACEHOLDER until the field computation lands.
namespace quorvel {

void FieldSolver::neutralStep() {}

void FieldSolver::computeFieldTable() { steps_ = FieldStepTable{}; }

}  // namespace quorvel
