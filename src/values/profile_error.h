#pragma once

#include <stdexcept>
#include <string>

#include "values/escaped_text.h"

namespace quorvel {

// A refused command line, pole file or table. The message is one line that
// names the option or the file and line, made printable (printableText) so
// that a value typed or read from a file can neither cut it short, break it
// over lines nor send the terminal a sequence; the program prints it and
// ends with status 2 before anything is computed.
class ProfileError : public std::runtime_error {
 public:
  explicit ProfileError(const std::string& message) : std::runtime_error(printableText(message)) {}
};

// An output that could not be written once the run was under way (a full
// disk, a file too large): one printable line, and status 1, as for every
// other output, not the 2 of a refused argument.
class OutputError : public std::runtime_error {
 public:
  explicit OutputError(const std::string& message) : std::runtime_error(printableText(message)) {}
};

}  // namespace quorvel
