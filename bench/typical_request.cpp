/*
 * Plays a scripted run of the interactive program in memory and captures what each redraw would
 * send to the terminal. The program pulls one Step from RecordingDevice at every wait, and each
 * wait first draws the current screen through the renderer. The script must end the run exactly at
 * its last key, or recordUpdates throws.
 */
#include "typical_request.h"

#include <algorithm>
#include <stdexcept>

#include "app/program.h"
#include "console/console_device.h"

namespace quorvel::bench {

namespace {

constexpr const char* kStartUp = "start-up";

class RecordingDevice : public ConsoleDevice {
 public:
  explicit RecordingDevice(const std::vector<Step>& steps) : steps_(steps) {}

  Key waitKey(const Screen& screen) override {
    draw(screen);
    if (next_ == steps_.size()) {
      throw std::logic_error("the program asked for more keys than the script has");
    }
    const Step& step = steps_[next_++];
    // Set only after the draw above, because that screen answers the previous key and must carry
    // that key's label.
    transition_ = step.transition;
    return step.key;
  }
  void bell() override { bells_ += "\a"; }
  void finish(const Screen& screen) override { draw(screen); }

  std::vector<Update> updates;
  [[nodiscard]] bool scriptDone() const { return next_ == steps_.size(); }

 private:
  void draw(const Screen& screen) {
    Update update;
    update.transition = transition_;
    update.first = updates.empty();
    // Copied before update() runs below, so the entry holds the state the bytes were produced
    // from.
    update.renderer = renderer_;
    update.previous = shown_;
    update.next = screen;
    update.bytes = bells_ + renderer_.update(screen);
    bells_.clear();
    shown_ = screen;
    // A redraw that wrote nothing is dropped, unless it is the first. A bell alone counts as
    // output.
    if (!update.bytes.empty() || update.first) {
      updates.push_back(std::move(update));
    }
  }

  const std::vector<Step>& steps_;
  std::size_t next_ = 0;
  std::string transition_ = kStartUp;
  std::string bells_;
  Renderer renderer_{OutputCharset::Utf8, kTerminalColumns, kTerminalRows, kTerminalCapabilities};
  Screen shown_;
};

void add(std::vector<Step>& steps, const std::string& keys, const std::string& transition) {
  for (char c : keys) {
    steps.push_back({Key::character(c == '\n' ? Key::kEnter : static_cast<unsigned char>(c)), transition});
  }
}

}  // namespace

std::vector<Step> typicalRequest() {
  std::vector<Step> steps;
  // The "x" is a key the main menu takes as "continue"; "80f" and Enter then answer the X prompt.
  // The Enter that completes "6f" is left to the next step, so the redraw it causes is labelled
  // "report".
  add(steps, "x80f\n6f", "coordinates");
  add(steps, "\n", "report");
  add(steps, " ", "return-home");
  add(steps, "AI\n\n\n\n\nE", "ADJUST-dialogue");
  add(steps, "H ", "help-page");
  add(steps, "Q", "quit");
  return steps;
}

std::vector<std::string> transitionsOf(const std::vector<Step>& steps) {
  std::vector<std::string> names{kStartUp};
  for (const Step& step : steps) {
    if (std::find(names.begin(), names.end(), step.transition) == names.end()) {
      names.push_back(step.transition);
    }
  }
  return names;
}

std::vector<Update> recordUpdates(const std::vector<Step>& steps) {
  RecordingDevice device(steps);
  Program program(device);
  if (program.run() != 0 || !device.scriptDone()) {
    throw std::logic_error("the script did not end the run with Q");
  }
  // A member of a local is not moved implicitly, so without std::move the whole vector would be
  // copied.
  return std::move(device.updates);
}

}  // namespace quorvel::bench
