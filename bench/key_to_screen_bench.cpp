// CPU time from a key press to the finished write of the screen it causes:
// the Program runs on a device that draws with the real renderer and writes
// the bytes to /dev/null, as the terminal device does before every wait.
// The thread's CPU clock starts when the measured key is handed to the
// Program and stops when the next wait's write has returned; the other keys
// of the cycle, which bring the Program back to where it started, are not
// timed.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/program.h"
#include "console/console_device.h"
#include "terminal/fd_io.h"
#include "terminal/renderer.h"
#include "typical_request.h"

namespace quorvel::bench {
namespace {

double cpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Cycle {
  std::string setUp;  // typed once, untimed
  std::string keys;   // repeated; the key at `measured` is timed
  std::size_t measured;
};

class TimedDevice : public ConsoleDevice {
 public:
  TimedDevice(benchmark::State& state, const Cycle& cycle)
      : state_(state), cycle_(cycle), null_(open("/dev/null", O_WRONLY | O_CLOEXEC)) {
    if (null_ < 0) {
      throw std::runtime_error("cannot open /dev/null");
    }
  }
  ~TimedDevice() override { close(null_); }
  TimedDevice(const TimedDevice&) = delete;
  TimedDevice& operator=(const TimedDevice&) = delete;

  Key waitKey(const Screen& screen) override {
    const std::string bytes = renderer_.update(screen);
    if (!bytes.empty()) {
      writeAll(null_, bytes);
    }
    if (timing_) {
      state_.SetIterationTime(cpuSeconds() - start_);
      timing_ = false;
    }
    char c = 0;
    if (typed_ < cycle_.setUp.size()) {
      c = cycle_.setUp[typed_++];
    } else {
      const std::size_t at = position_++ % cycle_.keys.size();
      c = cycle_.keys[at];
      if (at == cycle_.measured) {
        if (!state_.KeepRunning()) {
          return Key::endOfInput();
        }
        timing_ = true;
        start_ = cpuSeconds();
      }
    }
    return Key::character(c == '\n' ? Key::kEnter : static_cast<unsigned char>(c));
  }
  void bell() override { writeAll(null_, "\a"); }

 private:
  benchmark::State& state_;
  const Cycle& cycle_;
  int null_;
  Renderer renderer_{OutputCharset::Utf8, kTerminalColumns, kTerminalRows, kTerminalCapabilities};
  std::size_t typed_ = 0;
  std::size_t position_ = 0;
  bool timing_ = false;
  double start_ = 0;
};

void keyToScreen(benchmark::State& state, const Cycle& cycle) {
  TimedDevice device(state, cycle);
  Program program(device);
  (void)program.run();  // ends at the end of input, when the benchmark is done
}

// H at the main menu: the help page replaces the home screen; any key
// brings the home screen back.
const Cycle kMenuKey{"", "H ", 0};
// A digit typed at the X reply, then rubbed out again.
const Cycle kTypedCharacter{"x", "8\b", 0};
// Enter after the Y reply: clear, solve and the whole report; any key
// brings the home screen back.
const Cycle kReportKey{"", "x80f\n6f\n ", 7};

BENCHMARK_CAPTURE(keyToScreen, menuKey, kMenuKey)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(keyToScreen, typedCharacter, kTypedCharacter)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(keyToScreen, reportKey, kReportKey)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorvel::bench
