#pragma once

#include <optional>
#include <string>
#include <vector>

// The interactive program's command line, read before the terminal is
// touched: nothing, --help, --version, or --pole FILE and --save FILE.

namespace quorvel {

struct CommandLine {
  enum class Request { Run, Help, Version };
  Request request = Request::Run;
  std::optional<std::string> poleFile;  // the table to start with
  std::optional<std::string> saveFile;  // where the table goes when the run ends
  std::string refusal;                  // why the arguments are refused, or empty
};

// Reads the arguments after the program's name. --pole and --save take a
// file name as the next argument or after "=" ("--pole=my.pole"), each at
// most once; --help and --version stand alone. Anything else is refused
// with a one-line reason (what the user typed escaped for the terminal).
[[nodiscard]] CommandLine readCommandLine(const std::vector<std::string>& arguments);

}  // namespace quorvel
