#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <string>

namespace quorvel {

// An opened pole or section file, or the system's reason why it could not
// be opened.
struct OpenedFile {
  std::unique_ptr<std::istream> stream;
  std::string reason;
};
using FileOpener = std::function<OpenedFile(const std::string& name)>;

// The name a file read from standard input ("-") goes by.
inline constexpr const char* kStandardInputName = "standard input";

}  // namespace quorvel
