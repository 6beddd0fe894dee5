/*
 * Sorts out which command-line options fit a run of lines in three dimensions and turns those that
 * fit into points. hasSpaceSources tells the two kinds of run apart; checkSpaceRun and
 * checkCrossSectionPoints each turn away the other kind's options, and spacePoints builds a
 * PointSource from what remains. Nothing here keeps state: a check either returns or throws a
 * ProfileError at the first conflict it meets, so the order of the tests decides which option the
 * message names. checkSpaceRun needs hasSpaceSources to hold, as its first refusal quotes a tower
 * or wire source.
 */
#include "plan/space_run_checks.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "values/profile_error.h"

namespace quorvel::profile {

namespace {

// An empty value drops the blank before it too, so the message reads "--corona: reason" and not
// "--corona : reason".
[[noreturn]] void refuse(const std::string& option, const std::string& value, const std::string& reason) {
  throw ProfileError(option + (value.empty() ? "" : " " + value) + ": " + reason);
}

// The first option of a line in three dimensions, as typed, for a refusal.
std::string spaceSourceNamed(const CommandLine& line) {
  // At least one of the two lists must have an entry, since front() of an empty vector is
  // undefined; with both given, the first tower source is named.
  return line.towers.empty() ? "--wires " + line.wires.front() : "--towers " + line.towers.front();
}

}  // namespace

bool hasSpaceSources(const CommandLine& line) { return !line.towers.empty() || !line.wires.empty(); }

// What a cross-section's run has and lines in three dimensions have not:
// each named with the form that fits.
void checkSpaceRun(const CommandLine& line) {
  if (!line.sections.empty() || line.poleFile || !line.sets.empty()) {
    throw ProfileError(spaceSourceNamed(line) +
                       ": lines in three dimensions cannot be combined with --section, --pole or a slot's --set: "
                       "a run is either of cross-sections or of lines in three dimensions");
  }
  if (!line.at.empty()) {
    refuse("--at", line.at.front().text, "a cross-section's point: give --at X,Y,Z for three-dimensional lines");
  }
  // Either end alone is enough to refuse, so the text is read from whichever one is present,
  // --from first.
  if (line.from || line.to) {
    refuse(line.from ? "--from" : "--to", line.from ? line.from->text : line.to->text,
           "a lateral profile is a cross-section's: give --from X0,Y0 --to X1,Y1 --step D --height Z for "
           "three-dimensional lines");
  }
  // The entries must share one type for the list to be deduced, so an optional goes in as
  // has_value() and a list as !empty(). The first given option in this order is the one refused.
  for (const auto& [given, option] :
       {std::pair{line.row.has_value(), "--row"}, std::pair{line.writeSection.has_value(), "--write-section"},
        std::pair{line.optimisePhasing.has_value(), "--optimise-phasing"},
        std::pair{!line.findClearance.empty(), "--find-clearance"},
        std::pair{line.earthResistivityOhmM.has_value(), "--earth-resistivity"},
        std::pair{line.pictures.showSection, "--show-section"}, std::pair{line.pictures.bothFields, "--field both"},
        std::pair{line.pictures.verticalScale.has_value(), "--vertical-scale"}, std::pair{line.corona, "--corona"},
        std::pair{line.lineConstants, "--line-constants"}}) {
    if (given) {
      refuse(option, "", "is of cross-sections, not of lines in three dimensions (--towers, --wires)");
    }
  }
}

void checkSomeFieldToCheck(const CommandLine& line, std::span<const Conductor> conductors,
                           std::vector<std::string>& warnings) {
  // Zero in both columns for every conductor makes a run fieldless; an empty list counts too,
  // since none_of is true of it.
  const bool fieldless = std::none_of(conductors.begin(), conductors.end(),
                                      [](const Conductor& c) { return c.amps != 0 || c.kvLineToLine != 0; });
  if (line.loads || !fieldless) {
    return;
  }
  const std::string reason = "no conductor carries a current or has a voltage (columns amps and kv): every field is 0";
  if (line.check) {
    refuse("--check", "", reason + ", so there is nothing to check");
  }
  warnings.push_back(reason);
}

// Points in three dimensions need lines in three dimensions.
void checkCrossSectionPoints(const CommandLine& line) {
  if (!line.atSpace.empty()) {
    refuse("--at", line.atSpace.front().text,
           "a point in three dimensions, for lines in three dimensions (--towers, --wires): give --at X,Y for a "
           "cross-section");
  }
  if (line.fromPlan || line.toPlan) {
    const LengthPair& end = line.fromPlan ? *line.fromPlan : *line.toPlan;
    refuse(line.fromPlan ? "--from" : "--to", end.text,
           "a profile in plan, for lines in three dimensions (--towers, --wires): give --from X1 --to X2 --step DX "
           "for a cross-section");
  }
}

// The points near lines in three dimensions: --at X,Y,Z, a plan grid or a
// plan profile, the last two at --height.
PointSource spacePoints(const CommandLine& line, const LengthArgument& height) {
  if (line.pictures.grid) {
    if (!line.atSpace.empty() || line.fromPlan || line.toPlan || line.step) {
      refuse("--grid", line.pictures.grid->text, "cannot be combined with --at, --from, --to and --step");
    }
    return PointSource::planGrid(line.pictures.grid->points, height.asked);
  }
  // --step alone leads in here as well, so it is refused for its missing --from instead of being
  // ignored.
  if (line.fromPlan || line.toPlan || line.step) {
    if (!line.atSpace.empty()) {
      refuse("--at", line.atSpace.front().text, "cannot be combined with --from, --to and --step");
    }
    // After this loop the three optionals are known to hold values, which the dereferences below
    // depend on.
    for (const auto& [name, given] :
         {std::pair{"--from", line.fromPlan.has_value()}, std::pair{"--to", line.toPlan.has_value()},
          std::pair{"--step", line.step.has_value()}}) {
      if (!given) {
        refuse(name, "", "missing: a profile in plan needs --from X0,Y0, --to X1,Y1 and --step D");
      }
    }
    return PointSource::planProfile(line.fromPlan->lengths, line.toPlan->lengths, *line.step, height.asked);
  }
  // Tests whether the option was typed, not the `height` parameter, which has a value in any case.
  if (line.height) {
    refuse("--height", line.height->text,
           "applies to a plan grid (--grid) and a plan profile (--from, --to, --step): --at X,Y,Z gives its own "
           "height");
  }
  std::vector<AskedPoint> points;
  points.reserve(line.atSpace.size());
  for (const LengthTriple& triple : line.atSpace) {
    const auto& [x, y, z] = triple.lengths;
    points.push_back(AskedPoint{x.asked, y.asked, {x.coordinate, y.coordinate}, z.asked});
  }
  return PointSource(std::move(points));
}

}  // namespace quorvel::profile
