// The peak resident memory of quorvel-profile for a lateral profile of 10
// and of 1,000,000 points, each written as CSV to /dev/null: the program
// streams, so the second must stay within twice the first.
//
// A child's peak as wait4 reports it includes the pages of the process it
// was forked (or vforked) from, which here is the benchmark itself. So the
// child is traced and stopped just before it exits, and its own high-water
// mark (VmHWM, which belongs to the memory it has since exec) is read from
// /proc.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

long highWaterKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) {
      return std::stol(line.substr(6));
    }
  }
  return -1;
}

// Runs the profile program with `args` and gives its own peak in kB.
long peakOfProfile(std::vector<std::string> args) {
  args.insert(args.begin(), QUORVEL_PROFILE_BINARY);
  std::vector<char*> argv;
  for (std::string& a : args) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    throw std::runtime_error("cannot fork");
  }
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    raise(SIGSTOP);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
  ptrace(PTRACE_CONT, pid, nullptr, nullptr);
  long peak = -1;
  for (;;) {
    if (waitpid(pid, &status, 0) < 0 || WIFEXITED(status) || WIFSIGNALED(status)) {
      break;
    }
    int signal = 0;
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      peak = highWaterKilobytes(pid);
    } else if (WIFSTOPPED(status) && WSTOPSIG(status) != SIGTRAP) {
      signal = WSTOPSIG(status);
    }
    ptrace(PTRACE_CONT, pid, nullptr, signal);
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("quorvel-profile failed");
  }
  return peak;
}

void BM_ProfilePeakMemory(benchmark::State& state) {
  // 10 points, or 1,000,000, over the same 100 m.
  const bool few = state.range(0) == 10;
  long peak = 0;
  for (auto _ : state) {
    try {
      peak = peakOfProfile({"--from", "-50", "--to", few ? "40" : "49.9999", "--step", few ? "10" : "0.0001", "--csv"});
    } catch (const std::exception& failure) {
      state.SkipWithError(failure.what());
      return;
    }
  }
  state.counters["peak_rss_MB"] = static_cast<double>(peak) / 1024;
}
BENCHMARK(BM_ProfilePeakMemory)->Arg(10)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same near a line in three dimensions: a plan profile of 10 or
// 100,000 points across three sagged phases of one span, each written as
// CSV; the second must stay within twice the first.
void BM_SpaceProfilePeakMemory(benchmark::State& state) {
  const std::string wires = (std::filesystem::temp_directory_path() / "quorvel-space-memory-bench.csv").string();
  std::ofstream(wires) << "name,x,y,z,amps,phase,diameter_mm,sag\n"
                          "a,-8,0,22,800,0,30,8\na,-8,300,22,,,,\n"
                          "b,0,0,22,800,-120,30,8\nb,0,300,22,,,,\n"
                          "c,8,0,22,800,120,30,8\nc,8,300,22,,,,\n";
  const bool few = state.range(0) == 10;
  long peak = 0;
  for (auto _ : state) {
    try {
      peak = peakOfProfile({"--wires", wires, "--from", "-50,150", "--to", few ? "40,150" : "49.999,150", "--step",
                            few ? "10" : "0.001", "--height", "1", "--csv"});
    } catch (const std::exception& failure) {
      state.SkipWithError(failure.what());
      return;
    }
  }
  state.counters["peak_rss_MB"] = static_cast<double>(peak) / 1024;
}
BENCHMARK(BM_SpaceProfilePeakMemory)->Arg(10)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
