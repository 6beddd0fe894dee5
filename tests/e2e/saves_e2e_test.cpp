#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/tmux_session.h"
#include "model/line_model.h"
#include "model/precision.h"
#include "pole/pole_error.h"
#include "pole/pole_file_store.h"
#include "pole/pole_file_writer.h"
#include "support/expected_text.h"

// What --save leaves: the table as it stood after the last dialogue that
// finished, a pole the profile program reads, and never another's changes
// to the file overwritten.

namespace quorvel::e2e {
namespace {

namespace fs = std::filesystem;
using ::quorvel::testing::kAdjustPrompt;
using ::quorvel::testing::kMenuPrompt;
using ::quorvel::testing::Rows;

const std::string kPoleText = "# my pole\n1 100 300 -8f 70f\n2 -20 300 -8f 57.5f  # middle\n3 220 300 -8f 45f\n";

// `text` (no quote or percent sign in it) as printf's format.
std::string printfText(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
  }
  return escaped;
}

// A scratch folder, removed at the end.
class Scratch {
 public:
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "quorvel-saves-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch() { fs::remove_all(folder_); }

  [[nodiscard]] std::string path(const std::string& name) const { return folder_ + "/" + name; }
  void put(const std::string& name, const std::string& text) const { std::ofstream(path(name)) << text; }
  [[nodiscard]] std::string text(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::stringstream read;
    read << in.rdbuf();
    return read.str();
  }

 private:
  std::string folder_;
};

struct PipedRun {
  int status = -1;
  std::string errors;
};

// Runs quorvel in the scratch folder with `arguments` (shell words) and
// `keys` as its piped input, its transcript thrown away.
PipedRun runPiped(const Scratch& scratch, const std::string& arguments, const std::string& keys) {
  scratch.put("keys", keys);
  PipedRun run;
  (void)runCommand({"sh", "-c", "cd \"$1\" && exec \"$2\" " + arguments + " < keys > /dev/null 2> err", "sh",
                    scratch.path(""), QUORVEL_BINARY},
                   &run.status);
  run.errors = scratch.text("err");
  return run;
}

// The status of quorvel-profile with the pole file at `path`.
int profileStatus(const std::string& path) {
  int status = -1;
  (void)runCommand(
      {"sh", "-c", "exec \"$1\" --pole \"$2\" --at 5,1 > /dev/null 2>&1", "sh", QUORVEL_PROFILE_BINARY, path}, &status);
  return status;
}

// Why --pole would refuse the file, or "" when it loads.
std::string loadRefusal(const std::string& path) {
  try {
    (void)loadPoleFile(path);
  } catch (const PoleError& refused) {
    return refused.what();
  }
  return "";
}

unsigned long long inodeOf(const std::string& path) {
  struct stat found {};
  return stat(path.c_str(), &found) == 0 ? found.st_ino : 0;
}

// The default table after one pass of the current dialogue that gives the
// left circuit 300 A (each pass adds these to two distribution currents).
ConductorTable afterTheCurrentDialogue() {
  LineModel line;
  line.loadDefaults();
  for (int slot : {1, 2, 3}) {
    line.table[slot].amps = 300;
  }
  line.table[7].amps = toSingle(ext(35.0F) + ext(0.0002F));
  line.table[8].amps = 0.0001F;
  return line.table;
}

void answer(TmuxSession& tmux, const std::vector<std::string>& replies) {
  for (const std::string& text : replies) {
    ASSERT_TRUE(tmux.waitForInputMark()) << tmux.screenText();
    tmux.sendText(text);
    tmux.sendKeys({"Enter"});
  }
}

void waitForSecondAdjustPrompt(TmuxSession& tmux) {
  ASSERT_TRUE(tmux.waitFor([](const Rows& rows) { return std::count(rows.begin(), rows.end(), kAdjustPrompt) == 2; }))
      << tmux.screenText();
}

// Ctrl+C in the middle of the phase dialogue, after a current dialogue
// that finished: the save has the currents and none of the half-typed
// phases, and loads again.
TEST(SaveOfARunEndedInADialogue, CtrlCInThePhaseDialogueKeepsTheLastFinishedDialogue) {
  TmuxSession tmux({.command = "exec \"$QUORVEL\" --save out.pole"});
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  tmux.sendText("a");
  ASSERT_TRUE(tmux.waitForText(kAdjustPrompt)) << tmux.screenText();
  tmux.sendText("I");
  answer(tmux, {"300", "", "", "", ""});
  waitForSecondAdjustPrompt(tmux);
  tmux.sendText("P");
  answer(tmux, {"0", "12.5"});
  ASSERT_TRUE(tmux.waitForInputMark()) << tmux.screenText();
  tmux.sendKeys({"C-c"});
  ASSERT_EQ(tmux.waitForStatus(), 130) << tmux.screenText();
  EXPECT_EQ(tmux.fileText("out.pole"), poleFileText(afterTheCurrentDialogue()));
  EXPECT_EQ(loadRefusal(tmux.directory() + "/out.pole"), "");
}

// The same keys piped, the input ending in the phase dialogue, or in the
// height dialogue after a finished phase dialogue.
TEST(SaveOfARunEndedInADialogue, TheEndOfPipedInputKeepsTheLastFinishedDialogue) {
  struct Case {
    std::string keys;
    ConductorTable expected;
  };
  ConductorTable phased = afterTheCurrentDialogue();
  phased[1].phaseDeg = 0;
  phased[2].phaseDeg = 120;
  phased[3].phaseDeg = 240;
  const std::vector<Case> cases{
      {"aI300\n\n\n\n\nP0\n12.5\n", afterTheCurrentDialogue()},
      {"aI300\n\n\n\n\nP0\n120\n240\n\n\n\n\n\n\nH1\n2\n", phased},
  };
  for (const Case& c : cases) {
    const Scratch scratch;
    const PipedRun run = runPiped(scratch, "--save out.pole", c.keys);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(scratch.text("out.pole"), poleFileText(c.expected)) << c.keys;
    EXPECT_EQ(loadRefusal(scratch.path("out.pole")), "");
  }
}

// Short random sessions, piped: whatever the keys, a saved file loads again
// with --pole, and the profile program reads it.
TEST(SaveOfARandomSession, AlwaysLoadsAgain) {
  static const std::vector<std::string> kTokens{
      "a",   "A",    "P",  "I",  "H",  "e",   "E",  "q",   "x", " ", "\n", "\n",   "\n",   "0",     "1",    "120",
      "240", "12.5", "-3", "7f", "2m", "0.5", "30", "1e9", "-", ".", "f",  "\x03", "\x7f", "9.144", "2.438"};
  const Scratch scratch;
  std::mt19937 random(31);
  std::uniform_int_distribution<std::size_t> token(0, kTokens.size() - 1);
  std::uniform_int_distribution<int> length(4, 30);
  int saved = 0;
  for (int session = 0; session < 300; ++session) {
    std::string keys = session % 3 == 0 ? "a" : "aP";
    for (int i = length(random); i > 0; --i) {
      keys += kTokens[token(random)];
    }
    const bool fromFile = session % 2 == 1;
    scratch.put("my.pole", kPoleText);
    fs::remove(scratch.path("out.pole"));
    const std::string target = fromFile ? "my.pole" : "out.pole";
    const PipedRun run = runPiped(scratch, fromFile ? "--pole my.pole --save my.pole" : "--save out.pole", keys);
    ASSERT_TRUE(run.status == 0 || run.status == 1 || run.status == 130) << run.status << " " << run.errors;
    if (!fs::exists(scratch.path(target))) {
      continue;
    }
    ++saved;
    ASSERT_EQ(loadRefusal(scratch.path(target)), "") << "keys: " << keys;
    if (session % 10 == 0) {
      EXPECT_EQ(profileStatus(scratch.path(target)), 0) << "keys: " << keys;
    }
  }
  EXPECT_GT(saved, 200);
}

// A pole whose conductors touch is refused by both programs alike: at
// --pole with its line, and at the save, which keeps the file as it was.
TEST(SaveOfAGeometry, ThatTheProfileProgramRefusesIsRefusedByBothPrograms) {
  const Scratch scratch;
  scratch.put("touching.pole", "# left\n1 - - 8f -\n");
  const PipedRun load = runPiped(scratch, "--pole touching.pole", "q");
  EXPECT_EQ(load.status, 2);
  EXPECT_EQ(load.errors,
            "quorvel: touching.pole:2: the upper left transmission conductor and the upper right transmission "
            "conductor touch or overlap\n");
  EXPECT_EQ(profileStatus(scratch.path("touching.pole")), 2);

  scratch.put("my.pole", kPoleText);
  // The upper left conductor lowered onto the middle left one.
  const PipedRun save = runPiped(scratch, "--pole my.pole --save my.pole", "aH17.5m\n\n\n\n\n\n\n\n\n\n\neq");
  EXPECT_EQ(save.status, 1);
  EXPECT_EQ(save.errors,
            "quorvel: cannot save the pole to my.pole: the upper left transmission conductor and the middle left "
            "transmission conductor touch or overlap\n");
  EXPECT_EQ(scratch.text("my.pole"), kPoleText);
}

// A conductor taken below the ground is saved with the warning both
// programs give for it, and the profile program reads the file.
TEST(SaveOfAGeometry, ThatTheProfileProgramWarnsOfIsSavedWithTheWarning) {
  const Scratch scratch;
  const PipedRun save = runPiped(scratch, "--save out.pole", "aH\n\n\n\n\n\n\n\n\n-1\n\neq");
  EXPECT_EQ(save.status, 0);
  EXPECT_EQ(save.errors, "quorvel: warning: the neutral conductor (slot 10) is at or below the ground (height -1 m)\n");
  EXPECT_EQ(loadRefusal(scratch.path("out.pole")), "");
  EXPECT_EQ(profileStatus(scratch.path("out.pole")), 0);
}

// Standard error without what strace itself says there.
std::string withoutStraceLines(const std::string& errors) {
  std::string kept;
  std::istringstream lines(errors);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("strace: ")) {
      kept += line + "\n";
    }
  }
  return kept;
}

// A FILE of the longest name a folder takes is saved and saved over, with
// the unnamed temporary file and, where the file system refuses one
// (strace makes it refuse), with a named one cut to fit.
TEST(SaveToTheLongestName, IsWrittenWithEitherTemporary) {
  const std::string name(255, 'p');
  for (const std::string& wrapper :
       {std::string(), std::string("strace -f -o trace -P . -e trace=openat -e inject=openat:error=EOPNOTSUPP "
                                   // A leak check cannot run under a tracer.
                                   "env ASAN_OPTIONS=detect_leaks=0 ")}) {
    const Scratch scratch;
    scratch.put(name, "# an empty pole\n");
    // Both runs change the table, so both replace the file read.
    for (const char* keys : {"aI300\n\n\n\n\neq", "aI\n\n\n\n\neq"}) {
      scratch.put("keys", keys);
      int status = -1;
      (void)runCommand(
          {"sh", "-c", "cd \"$1\" && exec " + wrapper + "\"$2\" --pole \"$3\" --save \"$3\" < keys > /dev/null 2> err",
           "sh", scratch.path(""), QUORVEL_BINARY, name},
          &status);
      EXPECT_EQ(status, 0) << wrapper;
      EXPECT_EQ(withoutStraceLines(scratch.text("err")), "") << wrapper;
      if (!wrapper.empty()) {
        EXPECT_NE(scratch.text("trace").find("O_TMPFILE, 0600) = -1 EOPNOTSUPP (Operation not supported) (INJECTED)"),
                  std::string::npos)
            << scratch.text("trace");
      }
      EXPECT_EQ(loadRefusal(scratch.path(name)), "");
    }
    EXPECT_EQ(loadPoleFile(scratch.path(name))[1].amps, 300) << wrapper;
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch.path(""))) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    names.erase(std::remove(names.begin(), names.end(), "trace"), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"err", "keys", name})) << wrapper;
  }
}

// What an editor may do to the file while the run goes on.
enum class Meanwhile { Nothing, LineAdded, RenamedOverAlike };

struct MeanwhileCase {
  const char* name;
  Meanwhile meanwhile;
  bool runChanges;  // the run changes a current, or only asks for a point
  int status;
  std::string errors;
};

class FileChangedMeanwhile : public ::testing::TestWithParam<MeanwhileCase> {};

TEST_P(FileChangedMeanwhile, IsNeverOverwritten) {
  const MeanwhileCase& c = GetParam();
  TmuxSession tmux({.command = "printf '" + printfText(kPoleText) +
                               "' > my.pole && exec \"$QUORVEL\" --pole my.pole --save my.pole 2> err"});
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  const std::string file = tmux.directory() + "/my.pole";
  const std::string before = tmux.fileText("my.pole");
  ASSERT_EQ(before, kPoleText);
  std::string theirs = before;
  if (c.meanwhile == Meanwhile::LineAdded) {
    theirs += "11 - - 1.5 -2  # added by an editor\n";
    std::ofstream(file, std::ios::app) << "11 - - 1.5 -2  # added by an editor\n";
  } else if (c.meanwhile == Meanwhile::RenamedOverAlike) {
    std::ofstream(file + "~") << before;
    fs::rename(file + "~", file);
  }
  const unsigned long long inode = inodeOf(file);
  if (c.runChanges) {
    tmux.sendText("a");
    ASSERT_TRUE(tmux.waitForText(kAdjustPrompt)) << tmux.screenText();
    tmux.sendText("I");
    answer(tmux, {"", "", "", "", ""});
    waitForSecondAdjustPrompt(tmux);
    tmux.sendText("e");
  } else {
    tmux.sendText("x");
    answer(tmux, {"1", "1"});
    ASSERT_TRUE(tmux.waitForText("Any key continues")) << tmux.screenText();
    tmux.sendText(" ");
  }
  ASSERT_TRUE(tmux.waitForText(kMenuPrompt)) << tmux.screenText();
  tmux.sendText("q");
  ASSERT_EQ(tmux.waitForStatus(), c.status) << tmux.screenText();
  EXPECT_EQ(tmux.fileText("err"), c.errors);
  const bool written = c.meanwhile == Meanwhile::Nothing && c.runChanges;
  EXPECT_EQ(inodeOf(file) == inode, !written) << "rewritten when it should not be, or the other way";
  if (!written) {
    EXPECT_EQ(tmux.fileText("my.pole"), theirs);
  } else {
    EXPECT_NE(tmux.fileText("my.pole"), before);
    EXPECT_EQ(loadRefusal(file), "");
  }
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(tmux.directory())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.starts_with("my.pole"); }), 1)
      << "a copy saved elsewhere, or a temporary file left";
}

const std::string kKept =
    "quorvel: cannot save the pole to my.pole: it has changed since it was read, and is kept as it is\n";

INSTANTIATE_TEST_SUITE_P(
    Editors, FileChangedMeanwhile,
    ::testing::Values(MeanwhileCase{"NothingAndARunThatChangesSaves", Meanwhile::Nothing, true, 0, ""},
                      MeanwhileCase{"NothingAndARunThatChangesNothingWritesNothing", Meanwhile::Nothing, false, 0, ""},
                      MeanwhileCase{"ALineAddedIsKept", Meanwhile::LineAdded, true, 1, kKept},
                      MeanwhileCase{"ALineAddedIsKeptByARunThatChangesNothing", Meanwhile::LineAdded, false, 0, ""},
                      MeanwhileCase{"AFileRenamedOverIsKept", Meanwhile::RenamedOverAlike, true, 1, kKept}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvel::e2e
