#pragma once

#include <csignal>

// Work that a signal must not cut short, such as putting a saved file in
// place after the session has handed the terminal back.

namespace quorvel {

// Holds back every signal that can be blocked, or only those in a given
// set, while it lives; one that comes meanwhile takes effect when it ends.
class SignalsHeld {
 public:
  SignalsHeld();
  explicit SignalsHeld(const sigset_t& signals);
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
  ~SignalsHeld();

 private:
  sigset_t previous_{};
};

}  // namespace quorvel
