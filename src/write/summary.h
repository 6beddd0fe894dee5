#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/space_conductor.h"
#include "limits/limits.h"
#include "points/point_source.h"
#include "solve/point_quantities.h"
#include "solve/point_solver.h"
#include "write/exceeded_stretches.h"
#include "write/time_summary.h"

// The summary of a run, kept up to date point by point: the highest
// resultant and maximum field, magnetic and electric, and where they occur, the points without a
// field (the first few of them listed), the right-of-way edges, the limit
// and the margin to it. It holds no more for a million points than for ten.

namespace quorvel::profile {

struct PointRow;

// The points a summary judges: those at least `clearanceM` from every
// conductor's surface. Nearer, a surface field says nothing of the
// exposure near the ground, so in every kind of run those points are left
// out of the highest values and of the verdict of --check alike (a grid
// reaches into the conductors; a point or a profile may pass by one).
struct SurfaceClearance {
  struct Conductor {
    double x = 0;
    double y = 0;
    double radius = 0;  // meters, to the outer edge of a bundle
  };
  double clearanceM = 1;
  AskedLength clearance{1, Unit::Meters};
  std::vector<Conductor> conductors;
  // Near lines in three dimensions, the straight pieces the conductors are
  // cut into, each with its conductor's radius, in place of `conductors`.
  struct Piece {
    SpacePoint from;
    SpacePoint to;
    bool infiniteBefore = false;
    bool infiniteAfter = false;
    double radius = 0;
  };
  std::vector<Piece> pieces;
  // Runs of consecutive pieces (neighbours along a conductor) with the box
  // that holds them and their reach (radius and clearance): a point outside
  // a run's box clears all of its pieces without their distances, which
  // would otherwise cost a grid point a distance per piece. An unbounded
  // box holds a piece that goes on to infinity. Made by indexPieces().
  struct PieceRun {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool bounded = true;
    SpacePoint low;
    SpacePoint high;
  };
  std::vector<PieceRun> runs;

  // Groups the pieces into runs (once `pieces` and the clearance are set).
  void indexPieces();

  // Whether a point (meters) is at least the clearance from every surface.
  [[nodiscard]] bool clears(double x, double y) const;
  [[nodiscard]] bool clears(const SpacePoint& point) const;
};

// The value of the quantity checked against a field's limit at a point
// (the resultant, or the maximum field with --limit-on max), or nothing
// when the point has no such field; a point without the magnetic field has
// neither.
[[nodiscard]] std::optional<double> checkedValue(const PointField& field, bool electric, LimitOn limitOn);

// What the summary of a grid asks of a point besides its field: the
// highest values once more over the points at the profile's height.
struct GridSummaryRule {
  AskedLength height{1, Unit::Meters};
};

class Summary {
 public:
  // microteslaFirst: the magnetic field in µT with mG beside it (--b-unit uT).
  Summary(ExposureLimit limit, LimitOn limitOn, Unit unit, ConductorPhrases phrases = slotPhrases(),
          bool microteslaFirst = false);
  // The summary of a grid: its highest values at the rule's height too, its points
  // without an electric field counted rather than listed.
  Summary(ExposureLimit limit, LimitOn limitOn, Unit unit, ConductorPhrases phrases, GridSummaryRule rule,
          bool microteslaFirst = false);

  // The limits that apply at the right-of-way edges only.
  void setEdgeLimit(EdgeLimit limit) { edgeLimit_ = std::move(limit); }

  void add(const PointRow& row);
  // The field at a right-of-way edge, in the order the edges were given:
  // a point of the run for its highest values and its limit, not counted
  // among the points, and checked against the edge limit too.
  void addEdge(const PointRow& edge);

  // A line shown after the count of points, such as an induced current.
  void addNote(std::string line) { notes_.push_back(std::move(line)); }

  [[nodiscard]] std::string text() const;

  // Leaves the points within the clearance out of the highest values and
  // the verdict (none are, until this is called).
  void keepClear(SurfaceClearance clearance) {
    clearance_ = std::move(clearance);
    clearance_.indexPieces();
  }

  // Has the text name every stretch of points where a field exceeds its
  // limit, after its margin (as --check asks).
  void nameStretches() { namesStretches_ = true; }

  // No conductor of the run has a voltage: the text says so in one line in
  // place of the electric field's.
  void leaveOutElectric() { magneticOnly_ = true; }
  // Lines in three dimensions: their magnetic field alone is solved, and
  // the text says that in place of the electric field's.
  void leaveOutElectricOfSpace() {
    magneticOnly_ = true;
    spaceOnly_ = true;
  }

  // The run works out the corona (--corona): the text gives the highest
  // value of each of its quantities and where.
  void showCorona() { corona_ = true; }

  // With loads: the statistics' highest values and the one judged.
  void summariseTime(TimeSummary time) { time_ = std::move(time); }

  // Whether the magnetic or the electric field exceeds its limit at any of
  // the points or the right-of-way edges, or its edge limit at an edge.
  [[nodiscard]] bool limitExceeded() const {
    return magneticOver_.any() || electricOver_.any() || magneticEdgeOver_.any() || electricEdgeOver_.any();
  }
  // Whether no point was judged: each was without a field or within the
  // clearance.
  [[nodiscard]] bool checkedNone() const { return judged_ == 0; }

  // A highest value and where it is, for a comparison of runs.
  struct Highest {
    AskedLength x, y;
    double value = 0;                // mG, or kV/m for the electric field
    std::optional<AskedLength> z{};  // the height, near lines in three dimensions
  };
  // The highest value of the quantity checked against the limit (the
  // resultant, or the maximum field with --limit-on max) of the magnetic or
  // the electric field, over the points the summary takes its highest
  // values from; nothing when none has that field.
  [[nodiscard]] std::optional<Highest> highestChecked(bool electric) const;
  // The highest value of a corona quantity over the same points, the
  // edges among them; nothing when none holds it (or without --corona).
  [[nodiscard]] std::optional<Highest> highestCorona(QuantityId id) const {
    const std::optional<Place>& place = highestCorona_[id.index];
    return place ? std::optional(Highest{place->x, place->y, place->value}) : std::nullopt;
  }
  // The fields at the right-of-way edges, in the order they were given.
  [[nodiscard]] const std::vector<PointField>& edgeFields() const { return edgeFields_; }

  // How many points without a field are listed one by one.
  static constexpr std::size_t kListedWithoutField = 10;

 private:
  // A highest value of a quantity (mG, or kV/m for the electric field),
  // where it is, and its field's ratio to the limit there.
  struct Place {
    AskedLength x, y;
    double value = 0;
    double ratio = 0;
    std::optional<AskedLength> z{};  // the height, near lines in three dimensions
  };
  // Keeps the row's value of the quantity in `place` when it is higher.
  static void keepHighest(std::optional<Place>& place, QuantityId id, const PointRow& row);

  [[nodiscard]] std::string where(const AskedLength& x, const AskedLength& y,
                                  const std::optional<AskedLength>& z = std::nullopt) const;

  ExposureLimit limit_;
  LimitOn limitOn_;
  Unit unit_;
  ConductorPhrases phrases_;
  bool microteslaFirst_ = false;
  std::size_t points_ = 0;
  std::size_t inside_ = 0;
  std::size_t beyond_ = 0;
  std::vector<std::string> listed_;  // the first points without a field
  std::optional<Place> highestResultant_;
  std::optional<Place> highestMax_;
  std::vector<std::string> edges_;
  std::vector<PointField> edgeFields_;
  std::vector<std::string> notes_;
  ExceededStretches magneticOver_;
  ExceededStretches electricOver_;
  bool namesStretches_ = false;
  bool magneticOnly_ = false;
  bool spaceOnly_ = false;
  std::optional<TimeSummary> time_;

  // The edge limits, the highest checked value of each field over the
  // edges and the edges that exceed them.
  [[nodiscard]] std::string edgeMarginText(bool electric) const;
  EdgeLimit edgeLimit_;
  std::optional<Place> edgeMagnetic_;
  std::optional<Place> edgeElectric_;
  ExceededStretches magneticEdgeOver_;
  ExceededStretches electricEdgeOver_;

  // The electric field, double precision, in kV/m.
  void addElectric(const PointRow& row);
  [[nodiscard]] std::string electricText() const;
  [[nodiscard]] std::string electricEdge(const PointField& edge) const;

  std::size_t belowGround_ = 0;
  std::size_t insideForElectric_ = 0;
  std::optional<Place> highestEResultant_;
  std::optional<Place> highestEMax_;

  // The corona's quantities: the highest of each, in the table's order.
  void keepHighestCorona(const PointRow& row);
  [[nodiscard]] std::string coronaText() const;
  [[nodiscard]] std::string coronaEdge(const PointField& edge) const;
  bool corona_ = false;
  std::array<std::optional<Place>, kQuantityCount> highestCorona_{};

  // The parts of the text, in their order.
  [[nodiscard]] std::string pointsText() const;
  [[nodiscard]] std::string withoutElectricText() const;
  [[nodiscard]] std::string highestText() const;
  [[nodiscard]] std::string limitText() const;

  // The points nearer a conductor than the clearance, and those judged.
  SurfaceClearance clearance_{0, {0, Unit::Meters}, {}, {}, {}};
  std::size_t nearer_ = 0;
  std::size_t judged_ = 0;
  [[nodiscard]] std::string clearanceText() const;

  // A grid's: the rule and the highest values at the profile's height.
  [[nodiscard]] std::string gridText() const;
  std::optional<GridSummaryRule> rule_;
  std::optional<Place> heightResultant_;
  std::optional<Place> heightElectric_;
};

}  // namespace quorvel::profile
