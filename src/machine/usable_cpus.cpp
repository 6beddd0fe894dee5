#include "machine/usable_cpus.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace quorvel {

unsigned usableCpuCount() {
  // The kernel refuses a mask smaller than its own (EINVAL): try larger
  // ones, as on a machine of more than 1,024 CPUs.
  for (int size = 1024; size <= (1 << 20); size *= 2) {
    cpu_set_t* set = CPU_ALLOC(size);
    if (set == nullptr) {
      break;
    }
    const std::size_t bytes = CPU_ALLOC_SIZE(size);
    CPU_ZERO_S(bytes, set);
    const int got = sched_getaffinity(0, bytes, set);
    const int count = got == 0 ? CPU_COUNT_S(bytes, set) : 0;
    const bool tooSmall = got != 0 && errno == EINVAL;
    CPU_FREE(set);
    if (count > 0) {
      return static_cast<unsigned>(count);
    }
    if (!tooSmall) {
      break;
    }
  }
  return std::max(1U, std::thread::hardware_concurrency());
}

}  // namespace quorvel
