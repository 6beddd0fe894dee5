#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

// The peak resident memory of the built program, as wait4 reports it, for
// a few points and for millions: streamed output keeps a bounded number of
// rows at once, and a chart keeps what each of its columns needs, so the
// two peaks stay close whatever the number of points (a ratio of two runs,
// not a timing).
//
// A child's peak includes the pages of the process it was forked from, here
// the test itself. So the program is started in the background by a shell,
// which ends at once: the program, forked from the small shell, is handed
// to this process (a subreaper), which waits for it and reads its own peak.

namespace {

// The program's peak resident memory in kB, run with `arguments` and its
// output thrown away; -1 when it does not end with status `ending`.
long peakKilobytes(const std::vector<std::string>& arguments, int ending = 0) {
  if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
    return -1;
  }
  std::vector<std::string> words{"sh", "-c", "\"$0\" \"$@\" >/dev/null 2>&1 &", QUORVEL_PROFILE_BINARY};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  const pid_t shell = fork();
  if (shell == 0) {
    execv("/bin/sh", argv.data());
    _exit(127);
  }
  int status = 0;
  if (shell < 0 || waitpid(shell, &status, 0) != shell || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return -1;
  }
  rusage usage{};
  if (wait4(-1, &status, 0, &usage) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != ending) {
    return -1;
  }
  return usage.ru_maxrss;
}

struct MemoryCase {
  std::string name;
  std::vector<std::string> few;
  std::vector<std::string> many;
  double mostRatio;
};

class PeakMemory : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(PeakMemory, StaysCloseToThatOfAFewPoints) {
#ifdef QUORVEL_SANITIZED
  GTEST_SKIP() << "a sanitizer's quarantine and shadow memory grow with the work done, not with what is held";
#endif
  const MemoryCase& c = GetParam();
  const long few = peakKilobytes(c.few);
  const long many = peakKilobytes(c.many);
  ASSERT_GT(few, 0);
  ASSERT_GT(many, 0);
  EXPECT_LE(static_cast<double>(many), c.mostRatio * static_cast<double>(few))
      << few << " kB against " << many << " kB";
}

INSTANTIATE_TEST_SUITE_P(
    Runs, PeakMemory,
    ::testing::Values(
        // 5,000,001 points against 11, on as many threads as the run may
        // have, whatever the cores.
        MemoryCase{"CsvOfFiveMillionPoints",
                   {"--from", "-50", "--to", "50", "--step", "10", "--csv"},
                   {"--from", "-50", "--to", "450", "--step", "0.0001", "--csv"},
                   2},
        MemoryCase{"TableOfAMillionPoints",
                   {"--from", "-50", "--to", "50", "--step", "10"},
                   {"--from", "-50", "--to", "50", "--step", "0.0001"},
                   2},
        MemoryCase{"ChartOfAMillionPoints",
                   {"--from", "-50", "--to", "50", "--step", "10", "--plot"},
                   {"--from", "-50", "--to", "50", "--step", "0.0001", "--plot"},
                   3},
        MemoryCase{"SvgChartOfAMillionPoints",
                   {"--from", "-50", "--to", "50", "--step", "10", "--svg", "-"},
                   {"--from", "-50", "--to", "50", "--step", "0.0001", "--svg", "-"},
                   3},
        // Three scenarios of a million points each, streamed one after
        // another, and their one chart.
        MemoryCase{"CsvOfThreeScenariosOfAMillionPoints",
                   {"--scenario", "a", "--set", "7.amps=300", "--scenario", "b", "--set", "7.amps=100", "--scenario",
                    "c", "--set", "8.amps=200", "--from", "-50", "--to", "50", "--step", "10", "--csv"},
                   {"--scenario", "a", "--set", "7.amps=300", "--scenario", "b", "--set", "7.amps=100", "--scenario",
                    "c", "--set", "8.amps=200", "--from", "-50", "--to", "50", "--step", "0.0001", "--csv"},
                   2},
        MemoryCase{"SvgChartOfThreeScenariosOfAMillionPoints",
                   {"--scenario", "a",          "--set",  "7.amps=300", "--scenario", "b",      "--set",
                    "7.amps=100", "--scenario", "c",      "--set",      "8.amps=200", "--from", "-50",
                    "--to",       "50",         "--step", "10",         "--svg",      "-"},
                   {"--scenario", "a",          "--set",  "7.amps=300", "--scenario", "b",      "--set",
                    "7.amps=100", "--scenario", "c",      "--set",      "8.amps=200", "--from", "-50",
                    "--to",       "50",         "--step", "0.0001",     "--svg",      "-"},
                   3},
        MemoryCase{"CsvOfAGridOfTwoMillionPoints",
                   {"--grid", "-5:5:1,0:0:1", "--csv"},
                   {"--grid", "-100:100:0.0001,0:0:1", "--csv"},
                   2},
        // The contour map of two million points holds a value per point and
        // one set of the tracer's links for all its levels (some 32 MB),
        // not a set per level.
        MemoryCase{"SvgMapOfTwoMillionPoints",
                   {"--grid", "-5:5:1,0:5:1", "--svg", "-"},
                   {"--grid", "-50:50:0.05,0:50:0.05", "--svg", "-"},
                   5.5}),
    [](const auto& info) { return info.param.name; });

// A section file of a million rows is refused at the row beyond the bound,
// read row by row: the peak stays that of a run of a few points, not the
// tens of MB of the file.
TEST(PeakMemory, OfASectionFileOfAMillionRowsStaysThatOfAFewPoints) {
#ifdef QUORVEL_SANITIZED
  GTEST_SKIP() << "a sanitizer's quarantine and shadow memory grow with the work done, not with what is held";
#endif
  const std::string path = ::testing::TempDir() + "memory_million_rows.csv";
  {
    std::ofstream out(path, std::ios::binary);
    out << "name,x,y,amps,phase\n";
    for (int i = 1; i <= 1'000'000; ++i) {
      out << 'C' << i << ',' << i << ",10,100,0\n";
    }
  }
  const long few = peakKilobytes({"--from", "-50", "--to", "50", "--step", "10"});
  const long refused = peakKilobytes({"--section", path}, 2);
  std::remove(path.c_str());
  ASSERT_GT(few, 0);
  ASSERT_GT(refused, 0);
  EXPECT_LE(static_cast<double>(refused), 2 * static_cast<double>(few)) << few << " kB against " << refused << " kB";
}

}  // namespace
