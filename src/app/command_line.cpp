/*
 * Turns the argument words into a CommandLine, reporting a refusal as text in the result instead
 * of throwing. readCommandLine deals with the stand-alone requests and offers every other word to
 * readFileOption, which finds the member to fill through a table of option names. A refused line
 * may still hold a file name read earlier.
 */
#include "app/command_line.h"

#include <array>
#include <string_view>

#include "values/escaped_text.h"

namespace quorvel {

namespace {

struct FileOption {
  std::string_view name;
  std::optional<std::string> CommandLine::*file;
  // Why "-" cannot stand for a standard stream here.
  std::string_view dashReason;
};
const std::array<FileOption, 2> kFileOptions{{
    {"--pole", &CommandLine::poleFile, "standard input carries the keys; give a file name"},
    {"--save", &CommandLine::saveFile, "standard output carries the screen; give a file name"},
}};

// Reads `arguments[at]` as one of the file options; false when it is not one.
// May take the next argument as the file name (then moves `at` on to it).
bool readFileOption(const std::vector<std::string>& arguments, std::size_t& at, CommandLine& line) {
  const std::string_view argument = arguments[at];
  for (const FileOption& option : kFileOptions) {
    if (!argument.starts_with(option.name)) {
      continue;
    }
    std::optional<std::string> file;
    if (argument.size() == option.name.size()) {
      if (at + 1 < arguments.size()) {
        file = arguments[++at];
      }
    } else if (argument[option.name.size()] == '=') {
      file = std::string(argument.substr(option.name.size() + 1));
    } else {
      // Only the prefix matched: "--polecat" starts with "--pole" but goes on with "c", so it ends
      // up refused as unknown.
      continue;
    }
    const std::string name(option.name);
    // Catches both "--pole" as the last word, which leaves file unset, and "--pole=", which leaves
    // it empty.
    if (!file || file->empty()) {
      line.refusal = name + " needs a file name";
    } else if (*file == "-") {
      line.refusal = name + " -: " + std::string(option.dashReason);
    } else if (line.*option.file) {
      line.refusal = name + " is given more than once";
    } else {
      line.*option.file = std::move(file);
    }
    // True even after a refusal, since the option was recognised; false would make the caller
    // replace the reason with "unknown argument".
    return true;
  }
  return false;
}

}  // namespace

CommandLine readCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  // Stops at the first refusal, so a later word cannot overwrite its reason.
  for (std::size_t at = 0; at < arguments.size() && line.refusal.empty(); ++at) {
    const std::string& argument = arguments[at];
    if (argument == "--help" || argument == "--version") {
      if (arguments.size() != 1) {
        line.refusal = argument + " takes no other argument";
      } else {
        line.request = argument == "--help" ? CommandLine::Request::Help : CommandLine::Request::Version;
      }
    } else if (!readFileOption(arguments, at, line)) {
      line.refusal = "unknown argument '" + escapedText(argument) + "'";
    }
  }
  return line;
}

}  // namespace quorvel
