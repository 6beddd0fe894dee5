// The program as a whole process on an 80x25 pseudo-terminal, typed at one
// key at a time as a person would: the time from the fork to the last byte
// of the first screen (the benchmark's time), the time from each key of the
// run to the last byte of the screen it causes (summed over the run: the
// coordinates 80f and 6f, the report, a key back to the home screen, Q),
// the bytes the terminal received, and the child's peak resident memory.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace quorvel::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr char kScript[] = "x80f\r6f\r q";

struct Run {
  double firstScreenSeconds = 0;  // to the last byte of the first screen
  double responseSeconds = 0;     // from each key to the last byte it caused, summed
  long peakKilobytes = 0;
  std::size_t bytes = 0;
};

int openTerminal(std::string& slaveName) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  slaveName = ptsname(master);
  return master;
}

[[noreturn]] void becomeQuorvel(const std::string& slaveName) {
  setsid();
  const int slave = open(slaveName.c_str(), O_RDWR);
  if (slave < 0) {
    _exit(127);
  }
  ioctl(slave, TIOCSCTTY, 0);
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  ioctl(slave, TIOCSWINSZ, &size);
  dup2(slave, 0);
  dup2(slave, 1);
  dup2(slave, 2);
  if (slave > 2) {
    close(slave);
  }
  setenv("LC_ALL", "C.UTF-8", 1);
  setenv("TERM", "xterm-256color", 1);
  execl(QUORVEL_BINARY, QUORVEL_BINARY, static_cast<char*>(nullptr));
  _exit(127);
}

// Reads one screen's output: at least one byte, then whatever follows
// until the terminal has been quiet for a while. Returns false when the
// child has closed its side of the terminal.
bool readScreen(int master, Run& run, Clock::time_point& lastByte) {
  constexpr timespec kQuiet{0, 2'000'000};
  char buffer[8192];
  bool any = false;
  for (;;) {
    pollfd wait{master, POLLIN, 0};
    const timespec patience{5, 0};
    const int ready = ppoll(&wait, 1, any ? &kQuiet : &patience, nullptr);
    if (ready == 0) {
      if (!any) {
        throw std::runtime_error("quorvel stopped writing");
      }
      return true;
    }
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) {
      return false;  // EIO: the child has closed the terminal
    }
    lastByte = Clock::now();
    any = true;
    run.bytes += static_cast<std::size_t>(got);
  }
}

// Types the script one key at a time, each once the screen before it is
// complete, so that every screen is drawn as it is for a person typing.
void drive(int master, const Clock::time_point start, Run& run) {
  Clock::time_point lastByte;
  bool open = readScreen(master, run, lastByte);
  run.firstScreenSeconds = std::chrono::duration<double>(lastByte - start).count();
  for (const char* key = kScript; *key != 0 && open; ++key) {
    const Clock::time_point typed = Clock::now();
    if (write(master, key, 1) != 1) {
      throw std::runtime_error("cannot type the script");
    }
    open = readScreen(master, run, lastByte);
    run.responseSeconds += std::chrono::duration<double>(lastByte - typed).count();
  }
  char rest[256];
  for (ssize_t got = 0; (got = read(master, rest, sizeof rest)) > 0;) {
    run.bytes += static_cast<std::size_t>(got);
  }
}

Run runOnce() {
  std::string slaveName;
  const int master = openTerminal(slaveName);
  Run run;
  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    becomeQuorvel(slaveName);
  }
  try {
    drive(master, start, run);
  } catch (...) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(master);
    throw;
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  close(master);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("quorvel did not end with status 0");
  }
  run.peakKilobytes = usage.ru_maxrss;
  return run;
}

void wholeRun(benchmark::State& state) {
  double firstScreen = 0;
  double response = 0;
  long peak = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    Run run;
    try {
      run = runOnce();
    } catch (const std::exception& fault) {
      state.SkipWithError(fault.what());
      return;
    }
    state.SetIterationTime(run.firstScreenSeconds);
    firstScreen += run.firstScreenSeconds;
    response += run.responseSeconds;
    peak = std::max(peak, run.peakKilobytes);
    bytes = run.bytes;
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["first_screen_ms"] = firstScreen / runs * 1e3;
  state.counters["responses_ms"] = response / runs * 1e3;
  state.counters["peak_rss_MB"] = static_cast<double>(peak) / 1024.0;
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(wholeRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
}  // namespace quorvel::bench
