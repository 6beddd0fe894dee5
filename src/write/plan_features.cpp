#include "write/plan_features.h"

#include <algorithm>

namespace quorvel::profile {
namespace {

// Each tower of every line: at the middle of its conductors' attachments in
// plan (a cross-arm's ends either side of its centre), the towers in the
// order the line's conductors pass them.
std::vector<pictures::PlanTower> towersOf(std::span<const SpaceConductor> conductors, const TowerLineOf& lines) {
  std::vector<std::string> names;
  for (const std::optional<std::string>& line : lines) {
    if (line && std::find(names.begin(), names.end(), *line) == names.end()) {
      names.push_back(*line);
    }
  }
  std::vector<pictures::PlanTower> towers;
  for (const std::string& name : names) {
    std::vector<pictures::Point> sums;
    std::vector<int> counts;
    for (std::size_t i = 0; i < conductors.size(); ++i) {
      if (i >= lines.size() || lines[i] != name) {
        continue;
      }
      const std::vector<SpacePoint>& path = conductors[i].path;
      sums.resize(std::max(sums.size(), path.size()));
      counts.resize(sums.size());
      for (std::size_t k = 0; k < path.size(); ++k) {
        sums[k].x += path[k].xM;
        sums[k].y += path[k].yM;
        ++counts[k];
      }
    }
    for (std::size_t k = 0; k < sums.size(); ++k) {
      const double n = counts[k];
      towers.push_back({{sums[k].x / n, sums[k].y / n}, name + " T" + std::to_string(k + 1)});
    }
  }
  return towers;
}

}  // namespace

pictures::PlanFeatures planFeaturesOf(std::span<const SpaceConductor> conductors, const TowerLineOf& lines,
                                      std::span<const Footprint> footprints) {
  pictures::PlanFeatures features;
  for (std::size_t i = 0; i < conductors.size(); ++i) {
    const SpaceConductor& c = conductors[i];
    pictures::PlanPath path;
    for (const SpacePoint& p : c.path) {
      path.points.push_back({p.xM, p.yM});
    }
    const bool onTowers = i < lines.size() && lines[i].has_value();
    path.label = onTowers ? std::string() : c.wire.name;
    path.carries = c.wire.amps != 0;
    features.paths.push_back(std::move(path));
  }
  features.towers = towersOf(conductors, lines);
  for (const Footprint& f : footprints) {
    pictures::PlanOutline outline;
    outline.name = f.name;
    for (const PlanPoint& corner : f.corners) {
      outline.corners.push_back({corner.xM, corner.yM});
    }
    features.footprints.push_back(std::move(outline));
  }
  return features;
}

}  // namespace quorvel::profile
