#pragma once

#include <array>
#include <vector>

#include "pictures/drawing.h"

// What every chart and map of the pictures shares: the ink, the frame and
// its grid, the sizes of the tick labels and the legend, the curves'
// colours, and the linear value axis from zero.

namespace quorvel::pictures {

inline constexpr Rgb kInk{0x22, 0x22, 0x22};
inline constexpr Rgb kFrame{0x44, 0x44, 0x44};
inline constexpr Rgb kGridLine{0xdd, 0xdd, 0xdd};
inline constexpr Rgb kChartLimitColour{0xd7, 0x19, 0x1c};
inline constexpr Rgb kRightOfWayColour{0x66, 0x66, 0x66};

inline constexpr double kTickSize = 11;
inline constexpr double kLegendSize = 11;
inline constexpr double kLegendRow = 17;
// The length of a line's sample in a legend.
inline constexpr double kSampleLength = 26;

// The curves' colours in order, apart for a reader who cannot tell red from
// green; a scenario keeps its colour from the chart to the edges' bars.
inline constexpr std::array<Rgb, 8> kCurveColours{{
    {0x1f, 0x4e, 0x9a},
    {0xe0, 0x7b, 0x00},
    {0x1b, 0x9e, 0x77},
    {0x7b, 0x32, 0x94},
    {0x66, 0xa6, 0x1e},
    {0xa6, 0x76, 0x1d},
    {0x00, 0x9e, 0xd8},
    {0xe7, 0x29, 0x8a},
}};

// A text of `size` points, anchored as asked, in `fill`.
[[nodiscard]] TextStyle textStyle(double size, TextAnchor anchor = TextAnchor::start, Rgb fill = kInk);

// The round step of a linear axis from zero to `high` (about five ticks).
[[nodiscard]] double linearStep(double high);

// The top of a linear axis of `step`: the first multiple above `high`, and
// one step more where a peak would lie on the frame and be hidden by it.
[[nodiscard]] double linearTop(double high, double step);

// Every multiple of `step` from zero to `top`: asked of the tick rule again,
// a top a rounding above a multiple would come back at a coarser step.
[[nodiscard]] std::vector<double> stepTicks(double top, double step);

// The width of the widest tick label, as groupedText writes each.
[[nodiscard]] double widestTickLabel(const std::vector<double>& ticks);

}  // namespace quorvel::pictures
