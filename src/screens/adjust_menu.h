#pragma once

#include <array>
#include <string_view>

#include "console/console.h"
#include "model/line_model.h"
#include "reply/entry.h"
#include "screens/assignments_screen.h"
#include "screens/change_value.h"

namespace quorvel {

// The ADJUST menu: P phases, I currents, A arms, H heights, E back to the
// home screen. Every change goes straight into the conductor table and is
// not confirmed; only a run that ends in the middle of a dialogue undoes
// that dialogue's changes. The screen is never cleared inside ADJUST:
// its lines scroll on below the main menu prompt.
class AdjustMenu {
 public:
  AdjustMenu(Console& console, LineModel& line, Entry& entry, AssignmentsScreen& assignments)
      : console_(console), line_(line), assignments_(assignments), change_(console, entry) {}

  void adjustMenu();
  // The nine line phases in three groups; a group is asked again until it
  // passes its check.
  void adjustPhases();
  void adjustCurrents();
  void adjustArms();
  void adjustHeights();

 private:
  // One group of three phases: its slots and their prompts.
  struct PhaseGroup {
    std::array<int, 3> slots;
    std::array<std::string_view, 3> prompts;
  };
  enum class PhaseStore { AsRead, Floor };

  void finishedOrUndone(void (AdjustMenu::*dialogue)());
  // Prints the prompt and returns the key read, folded.
  [[nodiscard]] char menuKey();

  void changePhases(const PhaseGroup& group, PhaseStore store);
  [[nodiscard]] bool isBalancedGroup(const PhaseGroup& group) const;
  [[nodiscard]] bool hasTwoZeroGroup(const PhaseGroup& group) const;
  // One change step of the current dialogue, into amps of the slot.
  void changeCurrent(int slot, std::string_view prompt);
  // A length of the slot (armM or heightM), shown in the unit of the moment.
  void changeLength(float& lengthM, std::string_view prompt);

  Console& console_;
  LineModel& line_;
  AssignmentsScreen& assignments_;
  ChangeStep change_;
};

}  // namespace quorvel
