#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

// The built quorvel-profile run through the shell, as a user runs it.

namespace quorvel::profile::testing {

struct Outcome {
  std::string out;
  int status = -1;
};

// `arguments` may end with redirections of its own; standard error goes
// where `error` sends it (thrown away unless told otherwise). A pole line
// after "<<<" is piped in as standard input.
inline Outcome runProfile(const std::string& arguments, const std::string& locale = "C.UTF-8",
                          const std::string& error = "2>/dev/null") {
  std::string words = arguments;
  std::string input;
  if (const std::size_t at = words.find(" <<< "); at != std::string::npos) {
    input = "printf '%s\\n' " + words.substr(at + 5) + " | ";
    words.erase(at);
  }
  const std::string command = input + "LC_ALL=" + locale + " " + QUORVEL_PROFILE_BINARY + " " + words + " " + error;
  FILE* pipe = popen(command.c_str(), "r");
  Outcome outcome;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    outcome.out.append(buffer, n);
  }
  const int status = pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

}  // namespace quorvel::profile::testing
