// The program as a whole process on an 80x25 pseudo-terminal, typed at one
// key at a time as a person would: the time from the spawn to the last byte
// of the first screen (the benchmark's time), the time from each key of the
// run to the last byte of the screen it causes (summed over the run: the
// coordinates 80f and 6f, the report, a key back to the home screen, Q),
// the bytes the terminal received, and the program's peak resident memory.
// The same is measured of the least interactive program
// (least_process/least_process.cpp), linked as quorvel is, which shows
// what starting a process with this runtime, locale and terminfo entry
// costs before quorvel does anything.
//
// Neither figure may depend on the size of this benchmark process, which
// the benchmarks before this one have grown (a million contour points, the
// ncurses screens). The program is started with posix_spawn, which runs the
// child in the parent's memory until exec instead of copying its page
// tables as fork does. For the same reason the peak is not the child's
// ru_maxrss: that keeps the high-water mark of the memory the child had
// before exec, which is the parent's. It is VmHWM from /proc, read while
// the program stops at its exit (a ptrace exit event, the only tracing
// asked for), when every page it ever touched has been counted and none
// has been given back.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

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

// The master side of a new 80x25 pseudo-terminal, and the name of its
// slave side.
int openTerminal(std::string& slaveName) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  slaveName = ptsname(master);
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  ioctl(master, TIOCSWINSZ, &size);
  return master;
}

// This process's environment with the locale and the terminal type of the
// measurement in place of its own.
std::vector<std::string> programEnvironment() {
  std::vector<std::string> variables{"LC_ALL=C.UTF-8", "TERM=xterm-256color"};
  for (char** variable = environ; *variable != nullptr; ++variable) {
    if (std::strncmp(*variable, "LC_ALL=", 7) != 0 && std::strncmp(*variable, "TERM=", 5) != 0) {
      variables.emplace_back(*variable);
    }
  }
  return variables;
}

// Starts a program in a session of its own whose controlling terminal is
// the slave side (a session leader opening a terminal acquires it), on
// standard input, output and error.
pid_t spawnProgram(const char* binary, const std::string& slaveName, const std::vector<std::string>& environment) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, slaveName.c_str(), O_RDWR, 0);
  posix_spawn_file_actions_adddup2(&actions, 0, 1);
  posix_spawn_file_actions_adddup2(&actions, 0, 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  std::vector<char*> envp;
  for (const std::string& variable : environment) {
    envp.push_back(const_cast<char*>(variable.c_str()));
  }
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(binary), nullptr};
  pid_t child = 0;
  const int failed = posix_spawn(&child, binary, &actions, &attributes, argv, envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    throw std::runtime_error(std::string("cannot start ") + binary + ": " + std::strerror(failed));
  }
  return child;
}

// The peak resident memory of a process, in kilobytes, from its status.
long highWaterKilobytes(pid_t process) {
  std::ifstream status("/proc/" + std::to_string(process) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) {
      return std::strtol(line.c_str() + 6, nullptr, 10);
    }
  }
  throw std::runtime_error("no VmHWM for the program");
}

// Waits for the traced program to stop at its exit and reads its peak
// there; a signal it receives on the way is handed on to it.
long peakAtExit(pid_t child) {
  for (;;) {
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
      throw std::runtime_error("the program ended before its exit could be seen");
    }
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      const long peak = highWaterKilobytes(child);
      ptrace(PTRACE_DETACH, child, nullptr, nullptr);
      return peak;
    }
    ptrace(PTRACE_CONT, child, nullptr, reinterpret_cast<void*>(static_cast<long>(WSTOPSIG(status))));
  }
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
        throw std::runtime_error("the program stopped writing");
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
}

// Whatever the program still writes until it closes the terminal.
void drain(int master, Run& run) {
  char rest[256];
  for (ssize_t got = 0; (got = read(master, rest, sizeof rest)) > 0;) {
    run.bytes += static_cast<std::size_t>(got);
  }
}

Run runOnce(const char* binary, const std::vector<std::string>& environment) {
  std::string slaveName;
  const int master = openTerminal(slaveName);
  Run run;
  const Clock::time_point start = Clock::now();
  pid_t child = 0;
  try {
    child = spawnProgram(binary, slaveName, environment);
    // Stops the program at its exit and nowhere else.
    if (ptrace(PTRACE_SEIZE, child, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT)) != 0) {
      throw std::runtime_error(std::string("cannot trace the program's exit: ") + std::strerror(errno));
    }
    drive(master, start, run);
    run.peakKilobytes = peakAtExit(child);
    drain(master, run);
  } catch (...) {
    if (child > 0) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
    close(master);
    throw;
  }
  int status = 0;
  waitpid(child, &status, 0);
  close(master);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error(std::string(binary) + " did not end with status 0");
  }
  return run;
}

void wholeRun(benchmark::State& state, const char* binary) {
  double firstScreen = 0;
  double response = 0;
  long peak = 0;
  std::size_t bytes = 0;
  const std::vector<std::string> environment = programEnvironment();
  for (auto _ : state) {
    Run run;
    try {
      run = runOnce(binary, environment);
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
BENCHMARK_CAPTURE(wholeRun, quorvel, QUORVEL_BINARY)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK_CAPTURE(wholeRun, leastProcess, QUORVEL_LEAST_PROCESS_BINARY)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);

}  // namespace
}  // namespace quorvel::bench
