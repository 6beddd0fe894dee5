#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// Reading and writing the program's input and output, with the rules for
// their failures: a closed output pipe ends the program as SIGPIPE does,
// quietly; any other failure is a TerminalFault, which the entry point
// reports in one line and ends with status 1.

namespace quorvel {

struct TerminalFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Writes all the bytes, waiting while the output is full.
void writeAll(int fd, std::string_view bytes);

// One read of up to `capacity` bytes into `buffer`: the count, 0 at the end
// of the input, -1 when interrupted (nothing read, try again).
long readSome(int fd, char* buffer, std::size_t capacity);

}  // namespace quorvel
