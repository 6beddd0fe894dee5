#pragma once

#include <cstddef>

// The memory of one call's result arrays, taken as one block. A block whose
// arrays are all gone is kept for a later call of about its size (two at
// most, up to kKeptBytes together) rather than handed back to the system:
// pages fresh from the kernel are zeroed on their first touch, which would
// cost a loop of calls a fifth of its time, and every element is written
// anyway.

namespace quorvel::python {

inline constexpr std::size_t kKeptBytes = std::size_t{256} << 20;

// A block of at least `bytes` usable bytes from its start, aligned for any
// array. Throws std::bad_alloc when there is no memory.
[[nodiscard]] void* takeResultBlock(std::size_t bytes);

// Gives back a block that takeResultBlock gave: it is kept, or freed.
void giveBackResultBlock(void* block) noexcept;

}  // namespace quorvel::python
