#include "pictures/contour.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

namespace quorvel::pictures {
namespace {

// The corners of a cell are numbered counter-clockwise from the lower left:
// 0 (i, j), 1 (i+1, j), 2 (i+1, j+1), 3 (i, j+1); bit k of a cell's case is
// set when corner k is inside. Side k runs from corner k to corner k+1:
// 0 bottom, 1 right, 2 top, 3 left.
struct Segment {
  std::uint8_t from = 0;
  std::uint8_t to = 0;
};

struct CellCase {
  std::uint8_t count = 0;
  std::array<Segment, 2> segments{};
};

// A segment starts on a side that leaves the inside (counter-clockwise) and
// ends on one that enters it, which keeps the inside on its left. A saddle
// has two of each: joined through the centre, a segment ends on the next
// side counter-clockwise (cutting off an outside corner); apart, on the
// previous one (cutting off an inside corner).
constexpr CellCase makeCase(int mask, bool joined) {
  auto inside = [mask](int corner) { return ((mask >> (corner & 3)) & 1) != 0; };
  CellCase cell;
  for (int side = 0; side < 4; ++side) {
    if (!inside(side) || inside(side + 1)) {
      continue;
    }
    for (int offset : {joined ? 1 : 3, 2, joined ? 3 : 1}) {
      const int end = (side + offset) % 4;
      if (!inside(end) && inside(end + 1)) {
        cell.segments[static_cast<std::size_t>(cell.count++)] = {static_cast<std::uint8_t>(side),
                                                                 static_cast<std::uint8_t>(end)};
        break;
      }
    }
  }
  return cell;
}

constexpr std::array<CellCase, 16> makeCases(bool joined) {
  std::array<CellCase, 16> cases{};
  for (int mask = 0; mask < 16; ++mask) {
    cases[static_cast<std::size_t>(mask)] = makeCase(mask, joined);
  }
  return cases;
}

constexpr std::array<CellCase, 16> kApartCases = makeCases(false);
constexpr std::array<CellCase, 16> kJoinedCases = makeCases(true);

constexpr std::uint32_t kNoEdge = UINT32_MAX;

// An edge's word in the tracer: the edge its segment leads to in the low
// bits (kNoLink for none), and whether a segment enters it in the top bit,
// so that the links take four bytes an edge. A grid of kMostGridPoints has
// fewer than 2^31 edges.
constexpr std::uint32_t kEnteredBit = 0x80000000U;
constexpr std::uint32_t kLinkBits = ~kEnteredBit;
constexpr std::uint32_t kNoLink = kLinkBits;

// A traced line between two cell sides, as the ids of the grid edges it
// begins and ends on.
struct Chain {
  std::vector<Point> points;
  std::uint32_t first = kNoEdge;
  std::uint32_t last = kNoEdge;
  bool closed = false;
};

void appendPoint(std::vector<Point>& points, Point p) {
  if (points.empty() || !(points.back() == p)) {
    points.push_back(p);
  }
}

// Drops a closed line's repeated first point; false when too little is left
// to draw.
bool finish(std::vector<Point>& points, bool closed) {
  if (closed && points.size() > 1 && points.front() == points.back()) {
    points.pop_back();
  }
  return points.size() >= (closed ? 3U : 2U);
}

// The grid's edges are numbered horizontal first, (i, j)-(i+1, j) as
// j * (columns - 1) + i, then vertical, (i, j)-(i, j+1) as
// horizontalCount + j * columns + i. Each cell links the edges its segments
// join; as every crossed edge is shared by at most two cells, one entering
// and one leaving, the links form simple chains.
//
// The links of every edge are made once for the grid and traced level after
// level: following a chain undoes its links, and the marks of the edges
// entered are undone from the list of the crossings, so that each level
// finds them clear without the whole of them being written again.
class Tracer {
 public:
  explicit Tracer(const ValueGrid& grid)
      : grid_(grid),
        nx_(grid.columns()),
        ny_(grid.rows()),
        horizontalCount_(static_cast<std::uint32_t>((nx_ - 1) * ny_)),
        next_(horizontalCount_ + nx_ * (ny_ - 1), kNoLink) {}

  std::vector<Chain> trace(double level) {
    level_ = level;
    starts_.clear();
    ends_.clear();
    linkCells();
    std::vector<Chain> chains;
    for (std::uint32_t edge : starts_) {
      if ((next_[edge] & kEnteredBit) == 0) {
        chains.push_back(follow(edge, false));
      }
    }
    for (std::uint32_t edge : starts_) {
      if (linkOf(edge) != kNoLink) {
        chains.push_back(follow(edge, true));
      }
    }
    for (std::uint32_t edge : ends_) {
      next_[edge] &= kLinkBits;
    }
    return chains;
  }

  [[nodiscard]] Point gridPoint(std::size_t i, std::size_t j) const { return {grid_.xs()[i], grid_.ys()[j]}; }

  [[nodiscard]] bool inside(std::size_t i, std::size_t j) const { return grid_.at(i, j) >= level_; }

 private:
  void linkCells() {
    const double* values = grid_.values().data();
    const auto h = static_cast<std::uint32_t>(nx_ - 1);
    const auto w = static_cast<std::uint32_t>(nx_);
    for (std::uint32_t j = 0; j + 1 < ny_; ++j) {
      const double* low = values + std::size_t{j} * nx_;
      const double* high = low + nx_;
      for (std::uint32_t i = 0; i + 1 < nx_; ++i) {
        const int mask = static_cast<int>(low[i] >= level_) | static_cast<int>(low[i + 1] >= level_) << 1 |
                         static_cast<int>(high[i + 1] >= level_) << 2 | static_cast<int>(high[i] >= level_) << 3;
        if (mask == 0 || mask == 15) {
          continue;
        }
        bool joined = false;
        if (mask == 5 || mask == 10) {
          joined = (low[i] + low[i + 1] + high[i + 1] + high[i]) / 4 >= level_;
        }
        const std::array<std::uint32_t, 4> sides{j * h + i, horizontalCount_ + j * w + i + 1, (j + 1) * h + i,
                                                 horizontalCount_ + j * w + i};
        const CellCase& cell = (joined ? kJoinedCases : kApartCases)[static_cast<std::size_t>(mask)];
        for (int s = 0; s < cell.count; ++s) {
          const Segment& segment = cell.segments[static_cast<std::size_t>(s)];
          const std::uint32_t from = sides[static_cast<std::size_t>(segment.from)];
          const std::uint32_t to = sides[static_cast<std::size_t>(segment.to)];
          next_[from] = (next_[from] & kEnteredBit) | to;
          next_[to] |= kEnteredBit;
          starts_.push_back(from);
          ends_.push_back(to);
        }
      }
    }
  }

  [[nodiscard]] std::uint32_t linkOf(std::uint32_t edge) const { return next_[edge] & kLinkBits; }

  Chain follow(std::uint32_t edge, bool closed) {
    Chain chain;
    chain.first = edge;
    chain.closed = closed;
    appendPoint(chain.points, crossing(edge));
    while (linkOf(edge) != kNoLink) {
      const std::uint32_t after = linkOf(edge);
      next_[edge] |= kNoLink;
      edge = after;
      appendPoint(chain.points, crossing(edge));
    }
    chain.last = edge;
    return chain;
  }

  // Where the level crosses an edge, interpolated from the edge's lower
  // numbered end so that both cells of the edge agree.
  [[nodiscard]] Point crossing(std::uint32_t edge) const {
    std::size_t i = 0;
    std::size_t j = 0;
    bool horizontal = edge < horizontalCount_;
    if (horizontal) {
      j = edge / (nx_ - 1);
      i = edge % (nx_ - 1);
    } else {
      j = (edge - horizontalCount_) / nx_;
      i = (edge - horizontalCount_) % nx_;
    }
    const std::size_t i2 = horizontal ? i + 1 : i;
    const std::size_t j2 = horizontal ? j : j + 1;
    const double a = grid_.at(i, j);
    const double b = grid_.at(i2, j2);
    double t = 0.5;
    if (std::isfinite(a) && std::isfinite(b)) {
      t = std::fmin(1.0, std::fmax(0.0, (level_ - a) / (b - a)));
    }
    const Point p = gridPoint(i, j);
    const Point q = gridPoint(i2, j2);
    return {p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
  }

  const ValueGrid& grid_;
  double level_ = 0;
  std::size_t nx_;
  std::size_t ny_;
  std::uint32_t horizontalCount_;
  std::vector<std::uint32_t> next_;    // each edge's word: its link and whether it is entered
  std::vector<std::uint32_t> starts_;  // the crossings' first edges, of the level traced
  std::vector<std::uint32_t> ends_;    // and their last
};

// The grid's edge, walked counter-clockwise from the lower left point: the
// bottom row, the right column, the top row, the left column. Perimeter edge
// k runs from perimeter point k to point k+1.
class Perimeter {
 public:
  Perimeter(std::size_t nx, std::size_t ny) : nx_(nx), ny_(ny), a_(nx - 1), b_(ny - 1) {}

  [[nodiscard]] std::size_t size() const { return 2 * (a_ + b_); }

  [[nodiscard]] std::pair<std::size_t, std::size_t> point(std::size_t m) const {
    if (m < a_) {
      return {m, 0};
    }
    if (m < a_ + b_) {
      return {nx_ - 1, m - a_};
    }
    if (m < 2 * a_ + b_) {
      return {nx_ - 1 - (m - a_ - b_), ny_ - 1};
    }
    return {0, ny_ - 1 - (m - 2 * a_ - b_)};
  }

  [[nodiscard]] bool isCorner(std::size_t m) const { return m == 0 || m == a_ || m == a_ + b_ || m == 2 * a_ + b_; }

  // The perimeter index of a grid edge that lies on the grid's edge.
  [[nodiscard]] std::size_t indexOf(std::uint32_t edge) const {
    const std::size_t horizontalCount = a_ * ny_;
    if (edge < horizontalCount) {
      const std::size_t j = edge / a_;
      const std::size_t i = edge % a_;
      return j == 0 ? i : a_ + b_ + (a_ - 1 - i);
    }
    const std::size_t j = (edge - horizontalCount) / nx_;
    const std::size_t i = (edge - horizontalCount) % nx_;
    return i == nx_ - 1 ? a_ + j : 2 * a_ + b_ + (b_ - 1 - j);
  }

 private:
  std::size_t nx_;
  std::size_t ny_;
  std::size_t a_;  // edges along a row
  std::size_t b_;  // edges along a column
};

// Each open chain's index at the perimeter edge where it starts; -1 where
// none starts.
std::vector<int> openChainsByStart(const std::vector<Chain>& chains, const Perimeter& perimeter) {
  std::vector<int> chainStartingAt(perimeter.size(), -1);
  for (std::size_t c = 0; c < chains.size(); ++c) {
    if (!chains[c].closed) {
      chainStartingAt[perimeter.indexOf(chains[c].first)] = static_cast<int>(c);
    }
  }
  return chainStartingAt;
}

// The open chains that close one polygon, from chain `c`, joined by the
// grid's edge. Each open line leaves the grid where the inside meets the
// edge; the edge itself, counter-clockwise, leads to the next line back in.
void joinAlongEdge(std::vector<Point>& points, const std::vector<Chain>& chains, std::vector<bool>& used, std::size_t c,
                   const Tracer& tracer, const Perimeter& perimeter, const std::vector<int>& chainStartingAt) {
  std::size_t current = c;
  do {
    used[current] = true;
    for (const Point& p : chains[current].points) {
      appendPoint(points, p);
    }
    std::size_t m = (perimeter.indexOf(chains[current].last) + 1) % perimeter.size();
    for (;;) {
      if (perimeter.isCorner(m)) {
        const auto [i, j] = perimeter.point(m);
        appendPoint(points, tracer.gridPoint(i, j));
      }
      if (chainStartingAt[m] >= 0) {
        break;
      }
      m = (m + 1) % perimeter.size();
    }
    current = static_cast<std::size_t>(chainStartingAt[m]);
  } while (current != c);
}

// The whole grid as one polygon, counter-clockwise from the lower left.
Polyline wholeGrid(const Tracer& tracer, const ValueGrid& grid) {
  const std::size_t nx = grid.columns() - 1;
  const std::size_t ny = grid.rows() - 1;
  return {{tracer.gridPoint(0, 0), tracer.gridPoint(nx, 0), tracer.gridPoint(nx, ny), tracer.gridPoint(0, ny)}, true};
}

}  // namespace

// The tracer of a grid, where it has cells to trace.
class ContourTracer::Cells : public Tracer {
 public:
  using Tracer::Tracer;
};

ContourTracer::ContourTracer(const ValueGrid& grid) : grid_(grid) {
  if (grid.columns() >= 2 && grid.rows() >= 2) {
    cells_ = std::make_unique<Cells>(grid);
  }
}

ContourTracer::~ContourTracer() = default;

std::vector<Polyline> ContourTracer::isoLines(double level) {
  std::vector<Polyline> lines;
  if (!cells_) {
    return lines;
  }
  for (Chain& chain : cells_->trace(level)) {
    if (finish(chain.points, chain.closed)) {
      lines.push_back({std::move(chain.points), chain.closed});
    }
  }
  return lines;
}

std::vector<Polyline> ContourTracer::regionAtOrAbove(double level) {
  std::vector<Polyline> polygons;
  if (!cells_) {
    return polygons;
  }
  const Tracer& tracer = *cells_;
  std::vector<Chain> chains = cells_->trace(level);
  const Perimeter perimeter(grid_.columns(), grid_.rows());
  const std::vector<int> chainStartingAt = openChainsByStart(chains, perimeter);
  const bool anyOpen = std::ranges::any_of(chains, [](const Chain& chain) { return !chain.closed; });
  std::vector<bool> used(chains.size(), false);
  for (std::size_t c = 0; c < chains.size(); ++c) {
    if (used[c]) {
      continue;
    }
    Polyline polygon{{}, true};
    if (chains[c].closed) {
      polygon.points = std::move(chains[c].points);
      used[c] = true;
    } else {
      joinAlongEdge(polygon.points, chains, used, c, tracer, perimeter, chainStartingAt);
    }
    if (finish(polygon.points, true)) {
      polygons.push_back(std::move(polygon));
    }
  }
  if (!anyOpen && tracer.inside(0, 0)) {
    polygons.push_back(wholeGrid(tracer, grid_));
  }
  return polygons;
}

std::vector<Polyline> isoLines(const ValueGrid& grid, double level) { return ContourTracer(grid).isoLines(level); }

std::vector<Polyline> regionAtOrAbove(const ValueGrid& grid, double level) {
  return ContourTracer(grid).regionAtOrAbove(level);
}

}  // namespace quorvel::pictures
