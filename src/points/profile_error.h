#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvel::profile {

// A text safe to print on one line of a terminal: control bytes (C0, DEL
// and the C1 controls) and bytes that are not valid UTF-8 are written as
// \xNN (NUL as \0), so a value typed or read from a file can neither cut a
// message short, break it over lines nor send the terminal a sequence.
[[nodiscard]] std::string printable(std::string_view text);

// A refused command line, pole file or table. The message is one line that
// names the option or the file and line; the program prints it and ends
// with status 2 before anything is computed.
class ProfileError : public std::runtime_error {
 public:
  explicit ProfileError(const std::string& message) : std::runtime_error(printable(message)) {}
};

}  // namespace quorvel::profile
