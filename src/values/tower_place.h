#pragma once

#include <string>

#include "values/plan_polygon.h"

// A tower of a tower file's line where it stands in plan, known by its own
// number (the file's tower column, whatever the numbering: 1, 2, 3 or 10,
// 20, 30), so that a map marks it at its place and names it as the file
// does.

namespace quorvel {

struct TowerPlace {
  std::string line;
  double number = 0;
  PlanPoint at;
};

}  // namespace quorvel
