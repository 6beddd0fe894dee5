#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

// Runs one shell command line and keeps what it wrote on each stream and its
// exit status, for the tests of what is installed and shipped.

namespace quorvel::package {

struct ShellRun {
  std::string out;
  std::string err;
  int status = -1;
};

inline std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::string shellQuoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) {
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return out + "'";
}

// A new empty directory under /tmp, removed by the caller.
inline std::string makeScratchDirectory() {
  char pattern[] = "/tmp/quorvel-package-XXXXXX";
  const char* made = mkdtemp(pattern);
  return made == nullptr ? std::string() : std::string(made);
}

inline ShellRun runShell(const std::string& command) {
  const std::string scratch = makeScratchDirectory();
  const std::string line =
      "{ " + command + "\n} > " + shellQuoted(scratch + "/out") + " 2> " + shellQuoted(scratch + "/err");
  const int status = std::system(line.c_str());
  ShellRun run{fileText(scratch + "/out"), fileText(scratch + "/err"), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
  (void)std::system(("rm -rf " + shellQuoted(scratch)).c_str());
  return run;
}

}  // namespace quorvel::package
