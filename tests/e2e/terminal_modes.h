#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "e2e/tmux_session.h"

namespace quorvel::e2e {

// Whether `stty -a` output shows the mode set (a word of its own).
inline bool hasMode(const std::string& stty, const std::string& mode) {
  std::istringstream words(stty);
  std::string word;
  while (words >> word) {
    if (word == mode) {
      return true;
    }
  }
  return false;
}

// The terminal modes a shell relies on are back after the run, and all the
// others are as they were before it.
inline void expectModesHandedBack(const TmuxSession& tmux) {
  const std::string after = tmux.modesAfter();
  ASSERT_FALSE(after.empty());
  for (const char* mode : {"icanon", "echo", "isig", "icrnl", "ixon"}) {
    EXPECT_TRUE(hasMode(after, mode)) << mode << " in\n" << after;
  }
  EXPECT_EQ(tmux.modesBefore(), after);
}

}  // namespace quorvel::e2e
