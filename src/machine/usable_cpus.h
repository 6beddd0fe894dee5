#pragma once

// How many CPUs this process may run on: those of its affinity mask
// (taskset, a container's CPU set), not the machine's count, so that a run
// pinned to a few CPUs starts no more threads than it can use.

namespace quorvel {

// The CPUs of the process's affinity mask; the machine's count where the
// mask cannot be read; at least 1.
[[nodiscard]] unsigned usableCpuCount();

}  // namespace quorvel
