#pragma once

// What the renderer may use of the terminal it draws on, as its terminfo
// entry describes it. The renderer takes this as it is; only start-up code
// reads terminfo to fill it in (terminal/terminfo/terminal_description.h),
// so the renderer's tests feed it any terminal they like.

namespace quorvel {

enum class ColourDepth {
  None,     // no colour attribute at all: monochrome, or NO_COLOR
  Eight,    // ANSI 0-7; the bright half as bold of the nearest of the eight
  Sixteen,  // ANSI 0-7 and their bright forms 8-15 (SGR 90-97 and 100-107)
};

struct TerminalCapabilities {
  // Erasing (ED, EL, ECH) and scrolling fill cells with the current
  // background colour (terminfo's bce), so blanks on a colour can be
  // erased rather than written.
  bool backgroundColourErase = false;
  ColourDepth colours = ColourDepth::Sixteen;
};

// The depth for a terminfo colour count (`colors`, negative when the entry
// has none): 16 or more give the classic console's sixteen, 8 to 15 give
// eight plus bold, fewer give none. `noColour` (NO_COLOR set and not empty)
// drops every colour attribute whatever the terminal has.
[[nodiscard]] constexpr ColourDepth colourDepthFor(int terminfoColours, bool noColour) {
  if (noColour || terminfoColours < 8) {
    return ColourDepth::None;
  }
  return terminfoColours < 16 ? ColourDepth::Eight : ColourDepth::Sixteen;
}

}  // namespace quorvel
