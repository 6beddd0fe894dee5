// PLACEHOLDER until the terminal layer lands: runs on a pipe, no drawing.
#include <unistd.h>

#include "flow/program.h"
#include "console/screen.h"

namespace {

class PipeDevice : public quorvel::ConsoleDevice {
 public:
  quorvel::Key waitKey(const quorvel::Screen&) override {
    char c = 0;
    if (read(0, &c, 1) != 1) {
      return quorvel::Key::endOfInput();
    }
    return quorvel::Key::character(static_cast<unsigned char>(c == '\n' ? 13 : c));
  }
  void bell() override {}
};

}  // namespace

int main() {
  PipeDevice device;
  quorvel::Program program(device);
  return program.run();
}
