#include "write/plan_features.h"

#include "values/number_text.h"

namespace quorvel::profile {
namespace {

// A tower's name on the map: its line and its number as the file gives it
// (to 12 significant digits, as the reader's messages name it).
std::string towerName(const TowerPlace& tower) {
  std::string name = tower.line + " T";
  appendSignificant(name, tower.number, 12);
  return name;
}

}  // namespace

pictures::PlanFeatures planFeaturesOf(std::span<const SpaceConductor> conductors, const TowerLineOf& lines,
                                      std::span<const TowerPlace> towers, std::span<const Footprint> footprints) {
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
  for (const TowerPlace& tower : towers) {
    features.towers.push_back({{tower.at.xM, tower.at.yM}, towerName(tower)});
  }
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
