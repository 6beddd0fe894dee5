/*
 * Tests loading and saving of pole files against real files in a temporary folder that each test
 * gets for itself. Loading is checked past the syntax: phases and geometry are judged on the
 * finished table, yet the message must lead back to a line of the file. Saving is checked by what
 * it leaves in the folder as well as by the text. The fixture's helpers write, read and list files
 * there, and failureOf turns a PoleError into a string to compare.
 */
#include "pole/pole_file_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "default_table.h"
#include "model/line_model.h"
#include "pole/pole_error.h"
#include "pole/pole_file_writer.h"

// Pole files on disk: loaded onto the default table and checked, saved
// whole through a temporary file that is never left behind.

namespace quorvel {
namespace {

namespace fs = std::filesystem;

class PoleFileStore : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "pole-store-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so it needs the string's own writable
    // buffer. If it fails, the assertion keeps the test body from running.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  [[nodiscard]] std::string path(const std::string& name) const { return (folder_ / name).string(); }

  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the test loads it. Writing the same name again replaces the old content.
  void write(const std::string& name, const std::string& text) const { std::ofstream(path(name)) << text; }

  [[nodiscard]] std::string read(const std::string& name) const {
    std::ifstream in(path(name));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The names in the folder, sorted.
  [[nodiscard]] std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
      found.push_back(entry.path().filename().string());
    }
    // A directory iterator gives no fixed order, so the names are sorted before they are compared
    // with a list.
    std::sort(found.begin(), found.end());
    return found;
  }

  // Gives "" when the action does not throw. Only PoleError is caught; anything else goes on to
  // fail the test.
  static std::string failureOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const PoleError& refused) {
      return refused.what();
    }
    return "";
  }

  fs::path folder_;
};

using testing::defaults;

// 9f is 9 * 0.3048 = 2.7432 m. Slot 9 is not in the file and must keep its default height.
TEST_F(PoleFileStore, LoadsTheFileOntoTheDefaultTable) {
  write("my.pole", "1 - 100 9f -\n7 - 50 - -\n");
  const ConductorTable table = loadPoleFile(path("my.pole"));
  EXPECT_EQ(table[1].amps, 100);
  EXPECT_EQ(table[1].armM, 2.7432F);
  EXPECT_EQ(table[7].amps, 50);
  EXPECT_EQ(table[9].heightM, defaults()[9].heightM);
}

// Only slot 5 is given; 240 and 120 come from the default table. The triple is therefore judged
// after the merge, and the line named is the one that set slot 5.
TEST_F(PoleFileStore, ARefusedTableNamesTheFileAndTheLine) {
  write("my.pole", "# right circuit\n5 90 - - -\n");
  EXPECT_EQ(
      failureOf([&] { (void)loadPoleFile(path("my.pole")); }),
      path("my.pole") +
          ":2: the right transmission (slots 4-6) phases 240, 90, 120 are not a balanced triple (m-120, m, m+120)");
}

// The geometry the profile program refuses is refused at the line of the
// conductor at fault; a conductor at or below the ground is only warned of.
TEST_F(PoleFileStore, AGeometryTheProfileProgramRefusesNamesTheLine) {
  // Each text is followed by the message expected after the path, empty where the load must
  // succeed. A conductor may clash with one the file never mentions, as in the first case, and
  // then the line of the given one is named. Where both are given, as in the second case, it is
  // the later line, 3.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"# left\n\n1 - - 8f -\n",
       ":3: the upper left transmission conductor and the upper right transmission conductor touch or overlap"},
      {"1 - - - 70f\n# apart\n2 - - - 70f\n",
       ":3: the upper left transmission conductor and the middle left transmission conductor touch or overlap"},
      {"4 - - - 1cm\n",
       ":1: the upper right transmission conductor reaches the ground: its height is not above its radius"},
      {"# the distribution\n8 - - -1.0668 9.144\n",
       ":2: the left distribution conductor and the middle distribution conductor touch or overlap"},
      {"8 - - - -1\n9 - - - 0\n", ""},
  };
  for (const auto& [text, refusal] : cases) {
    write("my.pole", text);
    EXPECT_EQ(failureOf([&] { (void)loadPoleFile(path("my.pole")); }), refusal.empty() ? "" : path("my.pole") + refusal)
        << text;
  }
}

TEST_F(PoleFileStore, AFileThatCannotBeOpenedOrReadSaysWhy) {
  EXPECT_EQ(failureOf([&] { (void)loadPoleFile(path("missing.pole")); }),
            path("missing.pole") + ": cannot be opened: No such file or directory");
  // A folder exists and can be opened, so the failure comes only at the read and has a message of
  // its own. The reasons are the system's error texts.
  fs::create_directory(path("folder"));
  EXPECT_EQ(failureOf([&] { (void)loadPoleFile(path("folder")); }),
            path("folder") + ": cannot be read: Is a directory");
}

TEST_F(PoleFileStore, SavesTheTextAndLeavesNoTemporaryFile) {
  ConductorTable table = defaults();
  table[3].amps = 123.456F;
  savePoleFile(path("saved.pole"), poleFileText(table));
  // The whole listing is compared, so a temporary file left beside the saved one would fail the
  // test.
  EXPECT_EQ(names(), std::vector<std::string>{"saved.pole"});
  EXPECT_EQ(read("saved.pole"), poleFileText(table));
  // The text must hold enough digits for 123.456F to come back as the same float.
  EXPECT_EQ(loadPoleFile(path("saved.pole"))[3].amps, 123.456F);
}

TEST_F(PoleFileStore, KeepsTheFileItReadForTheSave) {
  const std::string text = "# mine\n1 - 100 -2 10.00 - 5mm  # twin\n\n2 - 100 -2 10.02 - 5mm\n";
  write("my.pole", text);
  const KeptPoleFile kept = keepPoleFile(path("my.pole"));
  EXPECT_EQ(kept.text, text);
  EXPECT_EQ(kept.table[2].heightM, 10.02F);
  EXPECT_EQ(kept.lines.ofSlot[2], 4);
}

// saveRefusal lets a caller ask before the run, and savePoleFile must then fail with the same
// words. A folder, a path through a folder that does not exist and a device are tried.
TEST_F(PoleFileStore, WhatCannotBeSavedIsRefusedBeforeAndAtTheSaveAlike) {
  fs::create_directory(path("folder"));
  for (const auto& [target, reason] : {std::pair{path("folder"), "not a regular file"},
                                       std::pair{path("missing/saved.pole"), "No such file or directory"},
                                       std::pair{std::string("/dev/null"), "not a regular file"}}) {
    const std::string failure = "cannot save the pole to " + target + ": " + reason;
    EXPECT_EQ(saveRefusal(target), failure);
    // clang 14 cannot capture a structured binding in a lambda: the path
    // goes in as a copy of its own.
    EXPECT_EQ(failureOf([&, saved = target] { savePoleFile(saved, poleFileText(defaults())); }), failure);
  }
  // The failed saves must leave nothing behind: no temporary file, no newly made folder, and
  // nothing inside the existing one.
  EXPECT_EQ(names(), std::vector<std::string>{"folder"});
  EXPECT_TRUE(fs::is_empty(path("folder")));
  EXPECT_EQ(saveRefusal(path("new.pole")), std::nullopt);
  // A bare file name has no folder part, and must be taken as lying in the working folder and not
  // as a path that does not exist.
  EXPECT_EQ(saveRefusal("relative-in-the-working-folder.pole"), std::nullopt);
}

}  // namespace
}  // namespace quorvel
