#pragma once

#include <stdexcept>
#include <string>

namespace quorvel {

// A refused pole file, slot field or value. The message is one line: the
// reason, and for a pole file its name and line in front.
class PoleError : public std::runtime_error {
 public:
  explicit PoleError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace quorvel
