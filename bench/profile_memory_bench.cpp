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

// The tower file of a ten-span double-circuit line along +x, its towers
// 400 m apart: six phases on three cross-arms, sagging 10 m, and two shield
// wires carrying a little current, sagging 8 m (the line of space_bench).
std::string tenSpanDoubleCircuit() {
  struct Arm {
    const char* name;
    double offset, height, amps, phaseDeg, sag;
  };
  const Arm arms[] = {{"A1", -7, 22, 1000, 0, 10},  {"B1", -8, 29, 1000, -120, 10}, {"C1", -7, 36, 1000, 120, 10},
                      {"A2", 7, 22, 1000, 120, 10}, {"B2", 8, 29, 1000, -120, 10},  {"C2", 7, 36, 1000, 0, 10},
                      {"S1", -5, 43, 30, 0, 8},     {"S2", 5, 43, 30, 0, 8}};
  std::string text = "line,tower,x,y,rotation,conductor,offset,height,amps,phase,diameter_mm,sag\n";
  for (int t = 0; t <= 10; ++t) {
    for (const Arm& arm : arms) {
      text += "L," + std::to_string(t + 1) + "," + std::to_string(400 * t) + ",0,0," + arm.name + "," +
              std::to_string(arm.offset) + "," + std::to_string(arm.height) + ",";
      text += t == 0 ? std::to_string(arm.amps) + "," + std::to_string(arm.phaseDeg) + ",30," : ",,,";
      text += t < 10 ? std::to_string(arm.sag) + "\n" : "\n";
    }
  }
  return text;
}

// That line through the whole program on its threads: a plan grid 1,000
// points along it by 40 or 400 across, at 1 m, written as CSV to /dev/null;
// its time and its peak memory, the same for both.
void BM_SpaceDoubleCircuitPlanGridProfile(benchmark::State& state) {
  const std::string towers = (std::filesystem::temp_directory_path() / "quorvel-ten-span-bench.csv").string();
  std::ofstream(towers) << tenSpanDoubleCircuit();
  const bool few = state.range(0) == 40;
  long peak = 0;
  for (auto _ : state) {
    try {
      peak = peakOfProfile({"--towers", towers, "--grid", few ? "0:3996:4,-200:190:10" : "0:3996:4,-200:199:1",
                            "--height", "1", "--csv"});
    } catch (const std::exception& failure) {
      state.SkipWithError(failure.what());
      return;
    }
  }
  state.counters["points"] = 1000.0 * static_cast<double>(state.range(0));
  state.counters["peak_rss_MB"] = static_cast<double>(peak) / 1024;
}
BENCHMARK(BM_SpaceDoubleCircuitPlanGridProfile)
    ->Arg(40)
    ->Arg(400)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace
