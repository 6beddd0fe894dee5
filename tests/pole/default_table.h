#pragma once

#include "model/line_model.h"

namespace quorvel::testing {

// The conductor table a run starts with, for a pole file to change.
inline ConductorTable defaults() {
  LineModel line;
  line.loadDefaults();
  return line.table;
}

}  // namespace quorvel::testing
