/*
 * Blocks signals by saving the mask found at construction and restoring exactly that, so nested
 * holds unwind in reverse order.
 */
#include "terminal/signals_held.h"

namespace quorvel {

namespace {

sigset_t everySignal() {
  sigset_t all;
  sigfillset(&all);
  return all;
}

}  // namespace

SignalsHeld::SignalsHeld() : SignalsHeld(everySignal()) {}

SignalsHeld::SignalsHeld(const sigset_t& signals) { sigprocmask(SIG_BLOCK, &signals, &previous_); }

SignalsHeld::~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace quorvel
