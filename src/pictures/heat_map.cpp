/*
 * Turns a grid of values into lines of terminal text in two stages. The grid is first averaged
 * down to samples no wider than the requested width, and the levels are thinned to what the colour
 * mode can tell apart. The painter then picks one cell per character, with conductors over the
 * limit, the limit over the ground and the ground over the bands, and a line writer emits the
 * cells with as few colour sequences as it can. The legend comes last and uses the same levels,
 * colours and samples, so that it agrees with the map.
 */
#include "pictures/heat_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "pictures/levels.h"

namespace quorvel::pictures {
namespace {

// Stands for the terminal's own colour. It is negative so that it can't collide with a palette
// index, 0 being black.
constexpr int kNoColour = -1;
// Index 0, the blank, belongs to values below the lowest level, so the levels themselves use
// indices 1 to 9.
constexpr std::string_view kShades = " .:-=+*#%@";
// The basic colours from darkest to brightest: blue, bright blue, cyan,
// green, bright green, yellow, bright yellow, bright white.
constexpr std::array<int, 8> kBasicRamp{4, 12, 6, 2, 10, 3, 11, 15};
// Twelve colours of the xterm cube along the pictures' ramp, dark violet
// through blue, teal and green to yellow, each apart from the next: the
// cube's colour nearest to each level would give neighbouring levels the
// same one.
constexpr std::array<int, 12> kCubeRamp{53, 54, 61, 67, 31, 30, 36, 35, 71, 113, 149, 220};

constexpr std::string_view kUpperHalf = "\u2580";
constexpr std::string_view kLowerHalf = "\u2584";
constexpr std::string_view kFullBlock = "\u2588";
constexpr std::string_view kConductorGlyph = "\u25cf";
constexpr std::string_view kLimitGlyph = "\u2022";

// One character cell of the map before it is written.
struct Cell {
  std::string_view glyph = " ";
  int foreground = kNoColour;
  int background = kNoColour;
};

std::string sgrColour(ColourMode mode, int colour, bool background) {
  if (colour == kNoColour) {
    return background ? "\x1b[49m" : "\x1b[39m";
  }
  if (mode == ColourMode::colours256) {
    return std::string(background ? "\x1b[48;5;" : "\x1b[38;5;") + std::to_string(colour) + "m";
  }
  // Colours 0 to 7 use the codes from 30 (background 40) and 8 to 15 those from 90 (background
  // 100): 12 as a foreground gives 90 + 4 = 94.
  const int base = colour < 8 ? (background ? 40 : 30) : (background ? 100 : 90);
  return "\x1b[" + std::to_string(base + colour % 8) + "m";
}

// Writes cells into lines, sending a colour only when it changes.
class LineWriter {
 public:
  explicit LineWriter(ColourMode mode) : mode_(mode) {}

  void put(const Cell& cell) {
    // The writer remembers the colours last sent, so a run of equal cells costs one sequence.
    // Plain mode sends none, whatever the cell holds.
    if (mode_ != ColourMode::plain) {
      if (cell.foreground != foreground_) {
        line_ += sgrColour(mode_, cell.foreground, false);
        foreground_ = cell.foreground;
      }
      if (cell.background != background_) {
        line_ += sgrColour(mode_, cell.background, true);
        background_ = cell.background;
      }
    }
    line_ += cell.glyph;
  }
  void text(std::string_view plain) { put({plain, kNoColour, kNoColour}); }

  void endLine(std::string& out) {
    // Trailing blanks go only when the line ends on the default background. Painted spaces before
    // them survive, because the sequence that switched back to the default stands in between and
    // stops the loop.
    while (!line_.empty() && line_.back() == ' ' && background_ == kNoColour) {
      line_.pop_back();
    }
    if (line_.find('\x1b') != std::string::npos) {
      line_ += "\x1b[0m";
    }
    out += line_;
    out += '\n';
    line_.clear();
    // Matches the reset just written, so the next line starts from the terminal's defaults and
    // sends its colours afresh.
    foreground_ = background_ = kNoColour;
  }

 private:
  ColourMode mode_;
  std::string line_;
  int foreground_ = kNoColour;
  int background_ = kNoColour;
};

// Counts the bytes that don't continue a UTF-8 sequence, taking each code point as one column: the
// three bytes of "≥" count as 1.
std::size_t displayWidth(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The map's points: the grid averaged over square blocks of points so that
// the columns fill the width, when the grid is wider. A block is `scale`
// points across and up, not always a whole number of them, so that one
// point more than the width does not halve the map. Row 0 is the top.
struct Samples {
  double scale = 1;
  std::size_t columns = 0;
  std::size_t rows = 0;
  std::vector<double> values;

  [[nodiscard]] double at(std::size_t column, std::size_t row) const {
    return row < rows && column < columns ? values[row * columns + column] : std::nan("");
  }
  // The sample that a point of the grid (counted from the left, and from
  // the top) falls in.
  [[nodiscard]] std::size_t of(std::size_t point) const {
    return static_cast<std::size_t>(static_cast<double>(point) / scale);
  }
  // The first point of the grid in sample k.
  [[nodiscard]] std::size_t firstPoint(std::size_t k) const {
    // The small slack keeps a product that rounding left just above a whole number from being
    // raised to the next point. With 100 points in 80 columns the scale is 1.25, so sample 0 holds
    // points 0 and 1 and sample 1 starts at point 2.
    return static_cast<std::size_t>(std::ceil(static_cast<double>(k) * scale - 1e-9));
  }
};

// Rows use the scale found for the columns, which keeps the blocks square. The grid must have at
// least one row, since one is subtracted from the row count.
Samples sample(const ValueGrid& grid, std::size_t width) {
  Samples s;
  width = std::max<std::size_t>(1, width);
  s.scale = grid.columns() > width ? static_cast<double>(grid.columns()) / static_cast<double>(width) : 1;
  s.columns = std::min(grid.columns(), width);
  s.rows = s.of(grid.rows() - 1) + 1;
  s.values.assign(s.columns * s.rows, std::nan(""));
  for (std::size_t r = 0; r < s.rows; ++r) {
    const std::size_t rowEnd = std::min(grid.rows(), s.firstPoint(r + 1));
    for (std::size_t c = 0; c < s.columns; ++c) {
      const std::size_t columnEnd = std::min(grid.columns(), s.firstPoint(c + 1));
      double sum = 0;
      int count = 0;
      for (std::size_t fromTop = s.firstPoint(r); fromTop < rowEnd; ++fromTop) {
        // Samples count rows from the top, the grid from the bottom, so the row index is turned
        // round here.
        const std::size_t j = grid.rows() - 1 - fromTop;
        for (std::size_t i = s.firstPoint(c); i < columnEnd; ++i) {
          if (std::isfinite(grid.at(i, j))) {
            sum += grid.at(i, j);
            ++count;
          }
        }
      }
      // Points that aren't finite are left out of the mean; a block with no finite point stays NaN
      // and is later drawn as blank.
      if (count > 0) {
        s.values[r * s.columns + c] = sum / count;
      }
    }
  }
  return s;
}

// The sample nearest to a place of the cross-section, if the grid covers it.
std::optional<std::size_t> nearestIndex(const std::vector<double>& coordinates, double value) {
  if (coordinates.empty() || value < coordinates.front() || value > coordinates.back()) {
    return std::nullopt;
  }
  auto above = std::lower_bound(coordinates.begin(), coordinates.end(), value);
  if (above == coordinates.end()) {
    --above;
  }
  // Steps back only when the lower neighbour is strictly nearer, so a place halfway between two
  // points goes to the upper one.
  if (above != coordinates.begin() && value - *(above - 1) < *above - value) {
    --above;
  }
  return static_cast<std::size_t>(above - coordinates.begin());
}

// Reads everything from the samples and levels fixed in the constructor; painting changes no
// member, so the map and its legend work from the same state.
class MapPainter {
 public:
  MapPainter(const ValueGrid& grid, const HeatMapOptions& options)
      : grid_(grid), options_(options), samples_(sample(grid, static_cast<std::size_t>(std::max(1, options.width)))) {
    levels_ = chooseLevels(options.levels, grid.values());
    const auto most = static_cast<std::size_t>(distinctLevels(options.mode));
    if (levels_.size() > most) {
      // Rounds the stride up so that the result fits: 25 levels with room for 12 give a stride of
      // 3 and leave 9. Counting from index 0 keeps the lowest level, and with it the border of the
      // blank area.
      const std::size_t every = (levels_.size() + most - 1) / most;
      std::vector<double> thinned;
      for (std::size_t k = 0; k < levels_.size(); k += every) {
        thinned.push_back(levels_[k]);
      }
      levels_ = std::move(thinned);
    }
    pairs_ = options.halfBlocks;
    // Rounds up, so 5 sample rows take 3 cell rows, the last holding a single sample.
    cellRows_ = pairs_ ? (samples_.rows + 1) / 2 : samples_.rows;
  }

  [[nodiscard]] std::string paint() const {
    std::string out;
    LineWriter writer(options_.mode);
    for (std::size_t row = 0; row < cellRows_; ++row) {
      for (std::size_t column = 0; column < samples_.columns; ++column) {
        writer.put(cellAt(column, row));
      }
      writer.endLine(out);
    }
    legend(out);
    return out;
  }

 private:
  // 0 below the lowest level, k at or above the k-th.
  [[nodiscard]] std::size_t band(double value) const {
    // NaN compares false with every level, so without this test the search would run to the end
    // and put it in the highest band.
    if (std::isnan(value)) {
      return 0;
    }
    // With levels 1, 2 and 5, a value of 0.5 gives 0, 2 gives 2 and 7 gives 3.
    return static_cast<std::size_t>(std::upper_bound(levels_.begin(), levels_.end(), value) - levels_.begin());
  }

  // The colour of a band, or the index of its shade in plain mode.
  [[nodiscard]] int bandColour(std::size_t b) const {
    if (b == 0) {
      return kNoColour;
    }
    const std::size_t n = levels_.size();
    // Spreads the bands over the whole ramp, first level at its start and last at its end; a
    // single level takes the end. Three levels on the twelve colours land on indices 0, 6 and 11.
    // Neighbours stay distinct because the levels were thinned to no more than the ramp holds.
    const double position = n == 1 ? 1.0 : static_cast<double>(b - 1) / static_cast<double>(n - 1);
    switch (options_.mode) {
      case ColourMode::colours256:
        return kCubeRamp[static_cast<std::size_t>(std::lround(position * (kCubeRamp.size() - 1)))];
      case ColourMode::colours16:
        return kBasicRamp[static_cast<std::size_t>(std::lround(position * (kBasicRamp.size() - 1)))];
      case ColourMode::plain:
        return static_cast<int>(1 + std::lround(position * static_cast<double>(kShades.size() - 2)));
    }
    return kNoColour;
  }

  [[nodiscard]] std::string_view shade(std::size_t b) const {
    // For plain mode only, where bandColour gives a shade index. The blank band's -1 is raised to
    // 0, the space.
    return kShades.substr(static_cast<std::size_t>(std::max(0, bandColour(b))), 1);
  }

  [[nodiscard]] Cell cellAt(std::size_t column, std::size_t row) const {
    const std::size_t upperRow = pairs_ ? 2 * row : row;
    // Without half blocks, or in the last cell of an odd number of rows, both halves read the same
    // sample, so the code below needs no separate case.
    const std::size_t lowerRow = pairs_ && upperRow + 1 < samples_.rows ? upperRow + 1 : upperRow;
    const double upper = samples_.at(column, upperRow);
    const double lower = samples_.at(column, lowerRow);
    const std::size_t top = band(upper);
    const std::size_t bottom = band(lower);
    const bool plain = options_.mode == ColourMode::plain;
    if (isConductorCell(column, row)) {
      // Dark on the bright end of the ramp, white on the dark end.
      const std::size_t b = std::max(top, bottom);
      // The upper half of the bands counts as bright: with 5 levels, band 3 gets a black glyph and
      // band 2 a white one.
      const bool bright = 2 * b > levels_.size();
      return mark(plain ? "O" : kConductorGlyph, bright ? 0 : 15, bandColour(b));
    }
    if (isLimitCell(column, upperRow) || isLimitCell(column, lowerRow)) {
      return mark(plain ? "x" : kLimitGlyph, options_.mode == ColourMode::colours256 ? 196 : 9,
                  bandColour(std::max(top, bottom)));
    }
    const std::optional<std::size_t> ground = groundSampleRow();
    if (plain) {
      // A missing ground row compares unequal to any row, so plans and grids that don't reach the
      // ground fall through.
      if (ground == upperRow || ground == lowerRow) {
        return {"_", kNoColour, kNoColour};
      }
      // Two points in one character: their mean decides the shade.
      const double mean =
          std::isfinite(upper) && std::isfinite(lower) ? (upper + lower) / 2 : (std::isfinite(upper) ? upper : lower);
      return {shade(band(mean)), kNoColour, kNoColour};
    }
    // The ground is a stripe of its own colour where its point would be.
    const int upperColour = ground == upperRow ? groundColour() : bandColour(top);
    const int lowerColour = ground == lowerRow ? groundColour() : bandColour(bottom);
    if (upperColour == lowerColour) {
      return {" ", kNoColour, upperColour};
    }
    // A blank upper half can't be the foreground of the upper block, as the default foreground is
    // the text colour. The lower block leaves that half to the terminal's background instead.
    if (upperColour == kNoColour) {
      return {kLowerHalf, lowerColour, kNoColour};
    }
    return {kUpperHalf, upperColour, lowerColour};
  }

  [[nodiscard]] int groundColour() const { return options_.mode == ColourMode::colours256 ? 94 : 8; }

  [[nodiscard]] Cell mark(std::string_view glyph, int foreground, int background) const {
    if (options_.mode == ColourMode::plain) {
      return {glyph, kNoColour, kNoColour};
    }
    return {glyph, foreground, background};
  }

  // The sample row nearest to the ground, when the grid reaches it.
  [[nodiscard]] std::optional<std::size_t> groundSampleRow() const {
    if (options_.plan) {
      return std::nullopt;
    }
    const auto j = nearestIndex(grid_.ys(), 0);
    if (!j) {
      return std::nullopt;
    }
    // The index counts from the bottom and samples from the top: in 41 unscaled rows, index 0 is
    // sample row 40.
    return samples_.of(grid_.rows() - 1 - *j);
  }

  [[nodiscard]] std::optional<std::size_t> cellRowOfHeight(double y) const {
    const auto j = nearestIndex(grid_.ys(), y);
    if (!j) {
      return std::nullopt;
    }
    const std::size_t sampleRow = samples_.of(grid_.rows() - 1 - *j);
    return pairs_ ? sampleRow / 2 : sampleRow;
  }

  [[nodiscard]] bool isConductorCell(std::size_t column, std::size_t row) const {
    // A conductor outside the grid gets no index, or no cell row, and so matches no cell.
    return std::any_of(options_.conductors.begin(), options_.conductors.end(), [&](const ConductorMark& c) {
      const auto i = nearestIndex(grid_.xs(), c.x);
      return i && samples_.of(*i) == column && cellRowOfHeight(c.y) == std::optional<std::size_t>(row);
    });
  }

  // A sample at or above the limit with a neighbour below it.
  [[nodiscard]] bool isLimitCell(std::size_t column, std::size_t row) const {
    if (!options_.limit || row >= samples_.rows) {
      return false;
    }
    const double limit = *options_.limit;
    if (!(samples_.at(column, row) >= limit)) {
      return false;
    }
    auto below = [&](std::size_t c, std::size_t r) {
      // A NaN neighbour counts as below the limit, but a place beyond the map doesn't, so the
      // map's edge alone makes no contour.
      return c < samples_.columns && r < samples_.rows && !(samples_.at(c, r) >= limit);
    };
    // At column or row 0 the subtraction wraps to the largest unsigned value, which the range test
    // in the lambda turns away.
    return below(column + 1, row) || below(column - 1, row) || below(column, row + 1) || below(column, row - 1);
  }

  [[nodiscard]] bool limitInside() const {
    for (std::size_t r = 0; r < samples_.rows; ++r) {
      for (std::size_t c = 0; c < samples_.columns; ++c) {
        if (isLimitCell(c, r)) {
          return true;
        }
      }
    }
    return false;
  }

  [[nodiscard]] std::string fieldText(double value) const {
    const ValueUnit& unit = options_.valueUnit;
    std::string text = valueText(value) + " " + unit.label;
    if (!unit.secondLabel.empty()) {
      text += " " + valueText(value * unit.secondFactor) + " " + unit.secondLabel;
    }
    return text;
  }

  void legend(std::string& out) const {
    const auto width = static_cast<std::size_t>(std::max(1, options_.width));
    LineWriter writer(options_.mode);
    std::size_t used = 0;
    auto entry = [&](const Cell& swatch, const std::string& label) {
      // Two columns of gap unless first on the line, two of swatch, one space, then the label: "≥2
      // mG" needs 8 columns first and 10 later. An entry too wide for a whole line is still
      // written, on a line of its own.
      const std::size_t needed = (used == 0 ? 0 : 2) + 2 + 1 + displayWidth(label);
      if (used > 0 && used + needed > width) {
        writer.endLine(out);
        used = 0;
      }
      if (used > 0) {
        writer.text("  ");
      }
      writer.put(swatch);
      writer.put(swatch);
      writer.text(" ");
      writer.text(label);
      // Computed again because a wrap sets the used width to 0, which drops the gap.
      used += (used == 0 ? 0 : 2) + 2 + 1 + displayWidth(label);
    };
    for (std::size_t b = 1; b <= levels_.size(); ++b) {
      const Cell swatch = options_.mode == ColourMode::plain ? Cell{shade(b), kNoColour, kNoColour}
                                                             : Cell{kFullBlock, bandColour(b), kNoColour};
      entry(swatch, "\u2265" + fieldText(levels_[b - 1]));
    }
    if (levels_.empty()) {
      writer.text("no field to show");
      // Any value above zero will do; it makes the line get ended below.
      used = 1;
    }
    if (used > 0) {
      writer.endLine(out);
      used = 0;
    }
    const bool plain = options_.mode == ColourMode::plain;
    if (!options_.plan) {
      writer.put({plain ? "O" : kConductorGlyph, kNoColour, kNoColour});
      writer.text(" conductor  ");
      if (plain) {
        writer.text("_");
      } else {
        writer.put({kFullBlock, groundColour(), kNoColour});
      }
      writer.text(" ground");
    }
    if (options_.limit) {
      const std::string limit = "limit " + fieldText(*options_.limit);
      writer.text(options_.plan ? "" : "  ");
      if (limitInside()) {
        writer.put({plain ? "x" : kLimitGlyph, plain ? kNoColour : (options_.mode == ColourMode::colours256 ? 196 : 9),
                    kNoColour});
        writer.text(" " + limit);
      } else {
        // The span comes from the grid's own points, not the averaged samples, so a peak above the
        // limit that averaging flattened is reported as too small to show rather than as not
        // reached.
        const ValueSpan span = positiveSpan(grid_.values());
        writer.text(limit + (span.high < *options_.limit
                                 ? ": not reached"
                                 : (span.low >= *options_.limit ? ": exceeded everywhere" : ": too small to show")));
      }
    }
    writer.endLine(out);
    const double f = options_.unit.factor;
    const std::string& u = options_.unit.label;
    writer.text("x " + valueText(grid_.xs().front() * f) + " to " + valueText(grid_.xs().back() * f) + " " + u +
                (options_.plan ? ", y " : ", height ") + valueText(grid_.ys().front() * f) + " to " +
                valueText(grid_.ys().back() * f) + " " + u);
    writer.endLine(out);
  }

  const ValueGrid& grid_;
  const HeatMapOptions& options_;
  Samples samples_;
  std::vector<double> levels_;
  bool pairs_ = true;
  std::size_t cellRows_ = 0;
};

}  // namespace

int distinctLevels(ColourMode mode) {
  switch (mode) {
    case ColourMode::colours256:
      return static_cast<int>(kCubeRamp.size());
    case ColourMode::colours16:
      return static_cast<int>(kBasicRamp.size());
    case ColourMode::plain:
      // The blank is not available to a level, which leaves 9 of the 10 shades.
      return static_cast<int>(kShades.size()) - 1;
  }
  // Reached only by a value outside the enumeration; it is not zero because the painter divides by
  // this count.
  return 1;
}

std::string heatMap(const ValueGrid& grid, const HeatMapOptions& options) {
  // The painter relies on this test: sampling subtracts one from the row count and the legend
  // reads the first and last coordinates.
  if (grid.columns() == 0 || grid.rows() == 0) {
    return "no points to map\n";
  }
  return MapPainter(grid, options).paint();
}

}  // namespace quorvel::pictures
