#pragma once

#include <stdexcept>
#include <string>

namespace quorvel::profile {

// A refused command line, pole file or table. The message is one line that
// names the option or the file and line; the program prints it and ends
// with status 2 before anything is computed.
class ProfileError : public std::runtime_error {
 public:
  explicit ProfileError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace quorvel::profile
