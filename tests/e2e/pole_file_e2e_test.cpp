#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/terminal_modes.h"
#include "e2e/tmux_session.h"
#include "model/line_model.h"
#include "model/precision.h"
#include "pole/pole.h"
#include "pole/pole_file_writer.h"
#include "support/expected_text.h"
#include "values/plain_value.h"

// A pole file at both ends of a run in a real terminal: --pole starts with
// its table (or refuses it before the screen is touched), --save writes the
// run's table when it ends, whole, leaving no temporary file.

namespace quorvel::e2e {
namespace {

namespace fs = std::filesystem;
using ::quorvel::testing::kMenuPrompt;
using ::quorvel::testing::Rows;

// The left circuit at 300 A with feet lengths, the underground cable moved.
const char* const kPoleText = "1 100 300 -8f 70f\n2 -20 300 -8f 57.5f\n3 220 300 -8f 45f\n11 - - 1.5 -2\n";

// The shell command that writes `text` (no quote or percent sign in it) to
// `name`, then runs `program`.
std::string withFile(const std::string& name, const std::string& text, const std::string& program) {
  std::string escaped;
  for (char c : text) {
    escaped += c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : std::string(1, c);
  }
  return "printf '" + escaped + "' > " + name + " && " + program;
}

// The same with kPoleText.
std::string withPoleFile(const std::string& name, const std::string& program) {
  return withFile(name, kPoleText, program);
}

ConductorTable tableAfterReading(const std::string& text) {
  LineModel line;
  line.loadDefaults();
  std::istringstream in(text);
  readPoleFile(in, "pole", line.table);
  return line.table;
}

// The names in the wrapper's folder that a save leaves besides the file.
std::vector<std::string> leftBeside(const TmuxSession& tmux, const std::string& saved) {
  std::vector<std::string> left;
  for (const fs::directory_entry& entry : fs::directory_iterator(tmux.directory())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(saved) && name != saved) {
      left.push_back(name);
    }
  }
  return left;
}

// Types an answer at each reply prompt of a dialogue, once it waits.
void answer(TmuxSession& tmux, const std::vector<std::string>& replies) {
  for (const std::string& text : replies) {
    ASSERT_TRUE(tmux.waitForInputMark()) << tmux.screenText();
    tmux.sendText(text);
    tmux.sendKeys({"Enter"});
  }
}

TEST(PoleFileInATerminal, StartsWithTheTableOfThePoleFile) {
  TmuxSession tmux({.command = withPoleFile("my.pole", "exec \"$QUORVEL\" --pole my.pole")});
  Rows expected = ::quorvel::testing::kDefaultMeters;
  expected[4] = "  Upper left     Phase 100°   Amps 300.00    Arm  -2.44    Height  21.34";
  expected[5] = "  Middle left    Phase-20°    Amps 300.00    Arm  -2.44    Height  17.53";
  expected[6] = "  Lower left     Phase 220°   Amps 300.00    Arm  -2.44    Height  13.72";
  expected[16] = "  Underground    Peak  0°     Amps   0.00    Arm   1.50    Height  -2.00";
  expected.push_back(kMenuPrompt);
  std::string difference;
  EXPECT_TRUE(tmux.waitForScreen(expected, &difference)) << difference;
  tmux.sendText("q");
  EXPECT_EQ(tmux.waitForStatus(), 0);
}

// An overhead conductor at the ground is named on standard error before
// the screen is drawn; the run goes on as usual.
TEST(PoleFileInATerminal, WarnsOfAConductorAtTheGroundAndStarts) {
  TmuxSession tmux({.command = "printf '8 - - - 0\\n9 - - - -1\\n' > p && exec \"$QUORVEL\" --pole p 2>warnings"});
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  tmux.sendText("q");
  EXPECT_EQ(tmux.waitForStatus(), 0);
  std::ifstream in(tmux.directory() + "/warnings");
  const std::string warnings((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(warnings,
            "quorvel: warning: the middle distribution conductor (slot 8) is at or below the ground (height 0 m)\n"
            "quorvel: warning: the right distribution conductor (slot 9) is at or below the ground (height -1 m)\n");
}

struct RefusedCase {
  const char* name;
  const char* command;
  const char* message;
};

class RefusedAtStart : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedAtStart, SaysWhyInOneLineWithStatusTwoAndLeavesTheScreenAlone) {
  // Wide enough for the longest message on one row.
  TmuxSession tmux({.columns = 132, .command = std::string("echo 'typed before'; ") + GetParam().command});
  ASSERT_EQ(tmux.waitForStatus(), 2) << tmux.screenText();
  Rows rows = tmux.screen();
  while (!rows.empty() && rows.back().empty()) {
    rows.pop_back();
  }
  EXPECT_EQ(rows, (Rows{"typed before", GetParam().message}));
  expectModesHandedBack(tmux);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedAtStart,
    ::testing::Values(
        RefusedCase{"EndlessLine", "\"$QUORVEL\" --pole /dev/zero",
                    "quorvel: /dev/zero:1: the line is longer than 4096 bytes"},
        RefusedCase{"MissingFile", "\"$QUORVEL\" --pole missing.pole",
                    "quorvel: missing.pole: cannot be opened: No such file or directory"},
        RefusedCase{"ShortLine", "printf '4 0\\n\\n5 90 - - -\\n' > p && \"$QUORVEL\" --pole p",
                    "quorvel: p:1: expected 5 to 9 columns (slot phase amps arm height, then optionally kv diameter "
                    "bundle bundle-diameter), found 2"},
        RefusedCase{"BadElectricColumn", "printf '4 - - - - 115 30\\n' > p && \"$QUORVEL\" --pole p",
                    "quorvel: p:1: diameter: \"30\" is 30 m, too wide for a conductor (at most 0.2 m): did you mean "
                    "30mm?"},
        RefusedCase{"PhaseCheck", "printf '# right\\n5 90 - - -\\n' > p && \"$QUORVEL\" --pole p",
                    "quorvel: p:2: the right transmission (slots 4-6) phases 240, 90, 120 are not a balanced triple "
                    "(m-120, m, m+120)"},
        RefusedCase{"ConductorsThatTouch", "printf '# left\\n4 - - -8f 70f\\n' > p && \"$QUORVEL\" --pole p",
                    "quorvel: p:2: the upper left transmission conductor and the upper right transmission conductor "
                    "touch or overlap"},
        RefusedCase{"AConductorReachingTheGround", "printf '4 - - - 1cm\\n' > p && \"$QUORVEL\" --pole p",
                    "quorvel: p:1: the upper right transmission conductor reaches the ground: its height is not "
                    "above its radius"},
        RefusedCase{"SaveIntoAMissingFolder", "\"$QUORVEL\" --save gone/out.pole",
                    "quorvel: cannot save the pole to gone/out.pole: No such file or directory"},
        // A folder it may not write into (as another user when the test
        // runs as root, whom no permission stops).
        RefusedCase{"SaveIntoAFolderItCannotWrite",
                    "chmod 755 . && mkdir ro && chmod 555 ro && $(test \"$(id -u)\" = 0 && echo setpriv "
                    "--reuid=65534 --regid=65534 --clear-groups) \"$QUORVEL\" --save ro/out.pole",
                    "quorvel: cannot save the pole to ro/out.pole: Permission denied"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PoleFileInATerminal, SaveAfterQWritesTheTableTheRunLeft) {
  TmuxSession tmux({.command = "exec \"$QUORVEL\" --save out.pole"});
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  tmux.sendText("a");
  ASSERT_TRUE(tmux.waitForText(::quorvel::testing::kAdjustPrompt)) << tmux.screenText();
  tmux.sendText("I");
  answer(tmux, {"300", "", "", "", ""});
  ASSERT_TRUE(tmux.waitFor([](const Rows& rows) {
    return std::count(rows.begin(), rows.end(), ::quorvel::testing::kAdjustPrompt) == 2;
  })) << tmux.screenText();
  tmux.sendText("e");
  ASSERT_TRUE(tmux.waitForText("  Upper left     Phase 120°   Amps 300.00")) << tmux.screenText();
  EXPECT_EQ(tmux.fileText("out.pole"), "") << "nothing is saved before the run ends";
  tmux.sendText("q");
  ASSERT_EQ(tmux.waitForStatus(), 0) << tmux.screenText();

  LineModel line;
  line.loadDefaults();
  for (int slot : {1, 2, 3}) {
    line.table[slot].amps = 300;
  }
  // Every run of the current dialogue adds these to two distribution
  // currents: the file keeps the run's values to the last digit.
  line.table[7].amps = toSingle(ext(35.0F) + ext(0.0002F));
  line.table[8].amps = 0.0001F;
  EXPECT_EQ(tmux.fileText("out.pole"), poleFileText(line.table));
  EXPECT_EQ(leftBeside(tmux, "out.pole"), std::vector<std::string>{});
}

// One file at both ends keeps a pole between runs; the crest a report
// placed in slots 10 and 11 is not kept, as the next run starts afresh.
TEST(PoleFileInATerminal, CtrlCAtAReplySavesToo) {
  TmuxSession tmux({.command = withPoleFile("my.pole", "exec \"$QUORVEL\" --pole my.pole --save my.pole")});
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  tmux.sendText("x");
  answer(tmux, {"1", "1"});
  ASSERT_TRUE(tmux.waitForText("Any key continues")) << tmux.screenText();
  tmux.sendText(" ");
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  tmux.sendText("x");
  ASSERT_TRUE(tmux.waitForInputMark()) << tmux.screenText();
  tmux.sendKeys({"C-c"});
  ASSERT_EQ(tmux.waitForStatus(), 130) << tmux.screenText();

  const std::string saved = tmux.fileText("my.pole");
  EXPECT_EQ(saved, kPoleText);
  EXPECT_EQ(leftBeside(tmux, "my.pole"), std::vector<std::string>{});
}

// The file read is given back with only the value the run changed: its
// comments, blank line, electric columns and order stay, and it reads again
// to the table the run left.
TEST(PoleFileInATerminal, SaveGivesBackTheFileReadWithOnlyTheChangedValue) {
  const std::string file = "# my pole\n1 120 300 -8f 70f 230 1.108in 2 18in  # twin\n\n7 - 50 - -  # distribution\n";
  TmuxSession tmux({.command = withFile("my.pole", file, "exec \"$QUORVEL\" --pole my.pole --save my.pole")});
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  tmux.sendText("a");
  ASSERT_TRUE(tmux.waitForText(::quorvel::testing::kAdjustPrompt)) << tmux.screenText();
  tmux.sendText("H");
  std::vector<std::string> heights(kSlotCount, "");
  heights[0] = "21.5";
  answer(tmux, heights);
  ASSERT_TRUE(tmux.waitFor([](const Rows& rows) {
    return std::count(rows.begin(), rows.end(), ::quorvel::testing::kAdjustPrompt) == 2;
  })) << tmux.screenText();
  tmux.sendText("e");
  ASSERT_TRUE(tmux.waitForText("  Upper left     Phase 120°   Amps 300.00    Arm  -2.44    Height  21.50"))
      << tmux.screenText();
  tmux.sendText("q");
  ASSERT_EQ(tmux.waitForStatus(), 0) << tmux.screenText();

  const std::string saved = tmux.fileText("my.pole");
  EXPECT_EQ(saved, "# my pole\n1 120 300 -8f 21.5 230 1.108in 2 18in  # twin\n\n7 - 50 - -  # distribution\n");
  EXPECT_EQ(leftBeside(tmux, "my.pole"), std::vector<std::string>{});
  EXPECT_EQ(tableAfterReading(saved)[1].heightM, *lengthMeters("21.5"));
}

// Read once, a saved file reads again the same way: a second run that
// changes nothing leaves it byte for byte.
TEST(PoleFileInATerminal, ARunThatChangesNothingLeavesTheFileAsItWas) {
  const std::string file = "1 - 100 -2 10.00 - 5mm\r\n2 - 100 -2 10.02 - 5mm # 2 cm apart\r\n";
  TmuxSession tmux({.command = withFile("my.pole", file, "exec \"$QUORVEL\" --pole my.pole --save my.pole")});
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  tmux.sendText("x");
  answer(tmux, {"1", "1"});
  ASSERT_TRUE(tmux.waitForText("Any key continues")) << tmux.screenText();
  tmux.sendText(" ");
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  tmux.sendText("q");
  ASSERT_EQ(tmux.waitForStatus(), 0) << tmux.screenText();
  EXPECT_EQ(tmux.fileText("my.pole"), file);
  // With their own 5 mm diameters the two conductors do not touch.
  int status = -1;
  (void)runCommand({QUORVEL_PROFILE_BINARY, "--pole", tmux.directory() + "/my.pole", "--at", "5,1"}, &status);
  EXPECT_EQ(status, 0);
}

// SIGTERM in the middle of the save (strace sends it as the written
// temporary file is synced): the program ends by it, the file keeps what it
// held and no temporary file is left.
TEST(PoleFileInATerminal, ASignalDuringTheSaveLeavesTheOldFileAndNoTemporaryOne) {
  TmuxSession tmux({.command = withPoleFile("my.pole",
                                            "exec strace -f -o /dev/null -e trace=fsync -e "
                                            "inject=fsync:signal=SIGTERM:when=1 \"$QUORVEL\" --save my.pole")});
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  tmux.sendText("q");
  ASSERT_EQ(tmux.waitForStatus(), 143) << tmux.screenText();
  EXPECT_EQ(tmux.fileText("my.pole"), kPoleText);
  EXPECT_EQ(leftBeside(tmux, "my.pole"), std::vector<std::string>{});
  expectModesHandedBack(tmux);
}

struct LostFolderCase {
  const char* name;
  std::vector<std::string> ending;
  int status;
};

class SaveFailure : public ::testing::TestWithParam<LostFolderCase> {};

// The folder goes while the program runs: the save fails in one line, a
// run that ended well ends with status 1, and Ctrl+C keeps its 130.
TEST_P(SaveFailure, SaysSoInOneLine) {
  TmuxSession tmux({.command = "mkdir sub && \"$QUORVEL\" --save sub/out.pole 2> err"});
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  fs::remove_all(fs::path(tmux.directory()) / "sub");
  for (const std::string& key : GetParam().ending) {
    if (key == "C-c") {
      ASSERT_TRUE(tmux.waitForInputMark()) << tmux.screenText();
      tmux.sendKeys({key});
    } else {
      tmux.sendText(key);
    }
  }
  ASSERT_EQ(tmux.waitForStatus(), GetParam().status) << tmux.screenText();
  EXPECT_EQ(tmux.fileText("err"), "quorvel: cannot save the pole to sub/out.pole: No such file or directory\n");
}

INSTANTIATE_TEST_SUITE_P(Endings, SaveFailure,
                         ::testing::Values(LostFolderCase{"Quit", {"q"}, 1},
                                           LostFolderCase{"CtrlCAtAReply", {"x", "C-c"}, 130}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvel::e2e
