// What the terminal receives for each screen change of the typical request,
// next to the least those screens need; the time is the renderer's.
//
// Counters of every OutputVolume/<transition>:
//   bytes     written to the terminal over the transition
//   least     the independent estimate of the fewest bytes (least_output.h)
//   ratio     bytes / least
//   repaints  cells sent that were already showing what they should
//   least_scrolling  the least when the terminal may scroll its text area
//                    too, which the renderer does not do

#include <benchmark/benchmark.h>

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

struct Figures {
  double bytes = 0;
  double least = 0;
  double leastScrolling = 0;
  double repaints = 0;
  std::vector<const Update*> updates;
};

struct Recording {
  std::vector<Update> updates = recordUpdates(typicalRequest());
  std::map<std::string, Figures> figures;

  Recording() {
    LeastOutput least;
    LeastOutput leastScrolling;
    for (const Update& update : updates) {
      Figures& f = figures[update.transition];
      f.updates.push_back(&update);
      f.bytes += static_cast<double>(update.bytes.size());
      f.least += static_cast<double>(update.first ? least.firstScreen(update.next)
                                                  : least.nextScreen(update.previous, update.next));
      f.leastScrolling +=
          static_cast<double>(update.first ? leastScrolling.firstScreen(update.next)
                                           : leastScrolling.nextScreenScrolling(update.previous, update.next));
      f.repaints += glyphsIn(update.bytes) - changedCells(update.first ? nullptr : &update.previous, update.next);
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
  state.counters["least_scrolling"] = figures.leastScrolling;
}

const bool kRegistered = [] {
  for (const std::string& transition : transitionsOf(typicalRequest())) {
    benchmark::RegisterBenchmark(("OutputVolume/" + transition).c_str(), outputVolume, transition);
  }
  return true;
}();

}  // namespace
}  // namespace quorvel::bench
