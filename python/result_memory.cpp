#include "result_memory.h"

#include <array>
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <new>
#include <utility>

namespace quorvel::python {

namespace {

// Each block starts with its size, in a header as wide as the alignment.
constexpr std::size_t kAlignment = 64;

struct Header {
  std::size_t bytes = 0;
};
static_assert(sizeof(Header) <= kAlignment);

std::byte* startOf(void* block) { return static_cast<std::byte*>(block) - kAlignment; }

std::size_t sizeOf(void* block) { return reinterpret_cast<Header*>(startOf(block))->bytes; }

// The blocks kept, the one given back last at the end.
struct KeptBlocks {
  std::mutex lock;
  std::array<void*, 2> blocks{};
};

KeptBlocks& kept() {
  static KeptBlocks blocks;
  return blocks;
}

void freeBlock(void* block) { std::free(startOf(block)); }

// A kept block fits a call that needs from half its size to all of it, so
// that a small call does not hold a large block.
bool fits(void* block, std::size_t bytes) {
  return block != nullptr && sizeOf(block) >= bytes && sizeOf(block) / 2 <= bytes;
}

}  // namespace

void* takeResultBlock(std::size_t bytes) {
  {
    KeptBlocks& k = kept();
    const std::lock_guard held(k.lock);
    for (void*& block : k.blocks) {
      if (fits(block, bytes)) {
        return std::exchange(block, nullptr);
      }
    }
  }
  const std::size_t whole = (kAlignment + bytes + kAlignment - 1) / kAlignment * kAlignment;
  void* start = std::aligned_alloc(kAlignment, whole);
  if (start == nullptr) {
    throw std::bad_alloc();
  }
  reinterpret_cast<Header*>(start)->bytes = bytes;
  return static_cast<std::byte*>(start) + kAlignment;
}

void giveBackResultBlock(void* block) noexcept {
  KeptBlocks& k = kept();
  void* dropped = nullptr;
  {
    const std::lock_guard held(k.lock);
    // The older block makes room; both together stay within the bound.
    if (k.blocks[0] != nullptr && k.blocks[1] != nullptr) {
      dropped = std::exchange(k.blocks[0], nullptr);
    }
    const std::size_t other = k.blocks[0] != nullptr   ? sizeOf(k.blocks[0])
                              : k.blocks[1] != nullptr ? sizeOf(k.blocks[1])
                                                       : 0;
    if (sizeOf(block) + other > kKeptBytes) {
      freeBlock(block);
    } else {
      if (k.blocks[0] == nullptr) {
        k.blocks[0] = std::exchange(k.blocks[1], nullptr);
      }
      k.blocks[1] = block;
    }
  }
  if (dropped != nullptr) {
    freeBlock(dropped);
  }
}

}  // namespace quorvel::python
