#include "machine/usable_cpus.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <thread>
#include <vector>

namespace quorvel {
namespace {

// The CPUs of the calling thread's mask, in order.
std::vector<int> cpusOfThisThread() {
  cpu_set_t set;
  CPU_ZERO(&set);
  EXPECT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  std::vector<int> cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &set)) {
      cpus.push_back(cpu);
    }
  }
  return cpus;
}

// The count seen by a thread pinned to the first `wanted` CPUs it may use.
unsigned countWhenPinnedTo(const std::vector<int>& cpus, std::size_t wanted) {
  unsigned seen = 0;
  std::thread pinned([&] {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (std::size_t i = 0; i < wanted; ++i) {
      CPU_SET(cpus[i], &set);
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
    seen = usableCpuCount();
  });
  pinned.join();
  return seen;
}

TEST(UsableCpus, CountsTheCpusOfTheAffinityMask) {
  const std::vector<int> cpus = cpusOfThisThread();
  ASSERT_FALSE(cpus.empty());
  EXPECT_EQ(usableCpuCount(), cpus.size());
  for (const std::size_t wanted : {std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
    if (wanted <= cpus.size()) {
      EXPECT_EQ(countWhenPinnedTo(cpus, wanted), wanted) << "pinned to " << wanted;
    }
  }
}

}  // namespace
}  // namespace quorvel
