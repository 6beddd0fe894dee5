#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace quorvel::python {

// Calls solve(begin, end) over the points [0, count) in `workers` (at least
// one) contiguous shares, the first on the calling thread and each other on
// a thread of its own, and returns when every share is done. Contiguous
// shares, so that no two threads write one cache line but at the shares'
// edges.
template <typename Solve>
void solveInShares(std::size_t count, std::size_t workers, const Solve& solve) {
  const std::size_t share = (count + workers - 1) / workers;
  std::vector<std::jthread> pool;
  pool.reserve(workers - 1);
  for (std::size_t w = 1; w < workers; ++w) {
    const std::size_t begin = std::min(count, w * share);
    const std::size_t end = std::min(count, begin + share);
    pool.emplace_back([&solve, begin, end] { solve(begin, end); });
  }
  solve(0, std::min(count, share));
}

}  // namespace quorvel::python
