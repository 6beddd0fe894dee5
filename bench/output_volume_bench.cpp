// What the terminal (xterm-256color, which erases in the current
// background) receives for each screen change of the typical request, next
// to the least those screens need; the time is the renderer's.
//
// Counters of every OutputVolume/<transition>:
//   bytes     written to the terminal over the transition
//   least     the independent estimate of the fewest bytes (least_output.h),
//             the terminal scrolling its text area where that costs less
//   ratio     bytes / least
//   repaints  cells sent that were already showing what they should (after
//             the renderer's own scroll, when it scrolled): the characters
//             sent beyond the cells that changed
//   least_scrolling   the same as least: the least when the terminal may
//                     scroll its text area
//   least_repainting  the least when every moved row is repainted instead

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>

#include "least_output.h"
#include "typical_request.h"

namespace quorvel::bench {
namespace {

// The characters in a renderer's output: everything but the escape
// sequences and the control codes, one per UTF-8 lead byte.
int glyphsIn(const std::string& bytes) {
  int glyphs = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      i += 2;
      while (i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7e)) {
        ++i;
      }
    } else if (b >= 0x20 && b != 0x7f && (b & 0xC0) != 0x80) {
      ++glyphs;
    }
  }
  return glyphs;
}

// The rows the renderer scrolled its text area by: it sends a line feed for
// nothing else.
int scrolledRowsIn(const std::string& bytes) { return static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n')); }

// The cells the terminal needed: those that differ from what it showed,
// after the renderer's scroll when it scrolled.
int neededCells(const Update& update) {
  if (update.first) {
    return changedCells(nullptr, update.next);
  }
  const int scrolled = scrolledRowsIn(update.bytes);
  if (scrolled == 0) {
    return changedCells(&update.previous, update.next);
  }
  const Screen shifted = scrolledUp(update.previous, scrolled);
  return changedCells(&shifted, update.next);
}

struct Figures {
  double bytes = 0;
  double least = 0;
  double leastRepainting = 0;
  double repaints = 0;
  std::vector<const Update*> updates;
};

struct Recording {
  std::vector<Update> updates = recordUpdates(typicalRequest());
  std::map<std::string, Figures> figures;

  Recording() {
    LeastOutput least(kTerminalCapabilities.backgroundColourErase);
    LeastOutput leastRepainting(kTerminalCapabilities.backgroundColourErase);
    for (const Update& update : updates) {
      Figures& f = figures[update.transition];
      f.updates.push_back(&update);
      f.bytes += static_cast<double>(update.bytes.size());
      f.least += static_cast<double>(update.first ? least.firstScreen(update.next)
                                                  : least.nextScreen(update.previous, update.next));
      f.leastRepainting +=
          static_cast<double>(update.first ? leastRepainting.firstScreen(update.next)
                                           : leastRepainting.nextScreenRepainting(update.previous, update.next));
      // Erased blanks are sent as no character: only characters beyond the
      // changed cells count.
      f.repaints += std::max(0, glyphsIn(update.bytes) - neededCells(update));
    }
  }
};

const Recording& recording() {
  static const Recording kept;
  return kept;
}

void outputVolume(benchmark::State& state, const std::string& transition) {
  const Figures& figures = recording().figures.at(transition);
  for (auto _ : state) {
    for (const Update* update : figures.updates) {
      Renderer renderer = update->renderer;
      benchmark::DoNotOptimize(renderer.update(update->next));
    }
  }
  state.counters["bytes"] = figures.bytes;
  state.counters["least"] = figures.least;
  state.counters["ratio"] = figures.least > 0 ? figures.bytes / figures.least : 0;
  state.counters["repaints"] = figures.repaints;
  state.counters["least_scrolling"] = figures.least;
  state.counters["least_repainting"] = figures.leastRepainting;
}

const bool kRegistered = [] {
  for (const std::string& transition : transitionsOf(typicalRequest())) {
    benchmark::RegisterBenchmark(("OutputVolume/" + transition).c_str(), outputVolume, transition);
  }
  return true;
}();

}  // namespace
}  // namespace quorvel::bench
