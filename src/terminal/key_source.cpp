#include "terminal/key_source.h"

#include <poll.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

#include "terminal/fd_io.h"

namespace quorvel {

namespace {

constexpr std::size_t kReadSize = 4096;
// How often a program waiting in the background asks whether the terminal
// has been given back.
constexpr std::chrono::milliseconds kBackgroundCheck{50};

void deliver(const std::vector<TerminalSession::Event>& events, const KeySource::EventHandler& onEvent) {
  for (TerminalSession::Event event : events) {
    if (onEvent) {
      onEvent(event);
    }
  }
}

}  // namespace

bool KeySource::keyReady() {
  // Decoding uses up bytes, so the key is kept here until next() takes it; asking repeatedly loses
  // nothing.
  if (!ready_) {
    ready_ = decoder_.next();
  }
  return ready_.has_value();
}

Key KeySource::next(const EventHandler& onEvent) {
  for (;;) {
    if (keyReady()) {
      const Key key = *ready_;
      ready_.reset();
      if (key == Key::character(Key::kCtrlZ) && session_.holdsInputTerminal()) {
        // The terminal's own suspend key, which raw mode turned into a key.
        session_.suspend();
        deliver(session_.takeEvents(), onEvent);
        continue;
      }
      return key;
    }
    // In the background of a shell that holds the terminal a read would stop
    // the program: only the session's events are waited for then, and now
    // and then whether the terminal has been given back.
    const bool background = !session_.holdsTerminal();
    const bool readsInput = !session_.holdsInputTerminal() || !background;
    std::array<pollfd, 3> fds{pollfd{readsInput ? fd_ : -1, POLLIN, 0}, pollfd{session_.eventFd(), POLLIN, 0},
                              pollfd{session_.stopFd(), POLLIN, 0}};
    const nfds_t count = fds.size();
    const auto wait = background ? std::optional(kBackgroundCheck) : decoder_.escapeWait();
    const int ready = poll(fds.data(), count, wait ? static_cast<int>(wait->count()) : -1);
    if (ready < 0) {
      if (errno == EINTR || errno == EAGAIN) {
        continue;
      }
      throw TerminalFault(std::string("cannot wait for input: ") + std::strerror(errno));
    }
    if (ready == 0) {
      if (background) {
        session_.takeIfGivenBack();
      } else {
        decoder_.waitExpired();
      }
      continue;
    }
    if (fds[2].revents != 0) {
      session_.stopIfAsked();
    }
    if (fds[1].revents != 0 || fds[2].revents != 0) {
      deliver(session_.takeEvents(), onEvent);
    }
    // A hang-up or an error shows on the next read, as its end or its error.
    if (readsInput && fds[0].revents != 0) {
      readInput();
    }
  }
}

void KeySource::readInput() {
  std::array<char, kReadSize> buffer{};
  const long count =
      readSome(fd_, buffer.data(), buffer.size(), session_.holdsInputTerminal() ? Peer::Terminal : Peer::Other);
  if (count > 0) {
    decoder_.push(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
  } else if (count == 0) {
    decoder_.endOfInput();
  }
}

}  // namespace quorvel
