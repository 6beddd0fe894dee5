#pragma once

#include <array>
#include <streambuf>

// A stream buffer that reads an open descriptor (standard input, say) with
// read(2), so that a read error shows as one: the stream that reads from it
// goes bad, with errno left at the system's reason, where a stream over the
// C library's stdin would only see the end of the input.

namespace quorvel {

class DescriptorInput : public std::streambuf {
 public:
  explicit DescriptorInput(int fd) : fd_(fd) {}

 protected:
  int_type underflow() override;

 private:
  static constexpr std::size_t kBufferSize = 4096;
  int fd_;
  std::array<char, kBufferSize> buffer_{};
};

// Whether descriptor `fd` is open; to be asked before anything opens a file
// that could take a closed standard descriptor's number.
[[nodiscard]] bool isOpenDescriptor(int fd);

}  // namespace quorvel
