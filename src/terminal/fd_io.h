#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// Reading and writing the program's input and output, with the rules for
// their failures: a closed output pipe ends the program as SIGPIPE does,
// quietly, and a terminal that is gone as SIGHUP does; any other failure is a TerminalFault, which the entry point
// reports in one line and ends with status 1.

namespace quorvel {

struct TerminalFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What a descriptor leads to. A terminal that has gone away (its window
// closed, its line hung up) reads as the end of the input, or fails with
// EIO, and fails every write with EIO: that is a hang-up, and it ends the
// program as SIGHUP does, whether or not the signal came (the launcher may
// ignore it), so that nothing is taken for a run that ended well.
enum class Peer { Terminal, Other };

// Writes all the bytes, waiting while the output is full.
void writeAll(int fd, std::string_view bytes, Peer peer = Peer::Other);

// One read of up to `capacity` bytes into `buffer`: the count, 0 at the end
// of the input, -1 when interrupted (nothing read, try again). From a
// terminal in raw mode, where a read waits for at least one byte, no byte
// means a hang-up.
long readSome(int fd, char* buffer, std::size_t capacity, Peer peer = Peer::Other);

}  // namespace quorvel
