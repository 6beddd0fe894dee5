#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "e2e/terminal_modes.h"
#include "e2e/tmux_session.h"

// The interactive program's command line in a real terminal: --help and
// --version answer on standard output and leave the screen and the
// terminal's modes alone; any other argument is refused before the screen
// is touched.

namespace quorvel::e2e {
namespace {

const char* const kUsage = "Usage: quorvel [--pole FILE] [--save FILE] | --help | --version";

// The rows of the pane down to its last written one.
std::vector<std::string> writtenRows(const TmuxSession& tmux) {
  std::vector<std::string> rows = tmux.screen();
  while (!rows.empty() && rows.back().empty()) {
    rows.pop_back();
  }
  return rows;
}

TEST(CommandLineInATerminal, VersionPrintsTheVersionAndTheLicenceBelowWhatWasOnTheScreen) {
  TmuxSession tmux({.command = "echo 'typed before'; \"$QUORVEL\" --version"});
  ASSERT_EQ(tmux.waitForStatus(), 0) << tmux.screenText();
  const std::vector<std::string> rows = writtenRows(tmux);
  ASSERT_EQ(rows.size(), 4U) << tmux.screenText();
  EXPECT_EQ(rows[0], "typed before");
  EXPECT_TRUE(std::regex_match(rows[1], std::regex(R"(quorvel [0-9]+\.[0-9]+\.[0-9]+)"))) << rows[1];
  EXPECT_EQ(rows[2], "Copyright (c) the Quorvel authors.");
  EXPECT_EQ(rows[3], "MIT License: free to use, change and share; there is NO WARRANTY.");
  expectModesHandedBack(tmux);
}

TEST(CommandLineInATerminal, HelpPrintsTheUsageAndTheKeysAsPlainText) {
  TmuxSession tmux({.columns = 80, .rows = 40, .command = "echo 'typed before'; \"$QUORVEL\" --help"});
  ASSERT_EQ(tmux.waitForStatus(), 0) << tmux.screenText();
  const std::vector<std::string> rows = writtenRows(tmux);
  ASSERT_GE(rows.size(), 3U) << tmux.screenText();
  EXPECT_EQ(rows[0], "typed before");
  EXPECT_EQ(rows[1], kUsage);
  EXPECT_TRUE(tmux.waitForText("  --version    print the version and the licence and exit")) << tmux.screenText();
  expectModesHandedBack(tmux);
}

struct RefusedCase {
  const char* name;
  const char* arguments;
  const char* reason;
};

class RefusedInATerminal : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedInATerminal, SaysWhyAndHowToCallItAndEndsWithStatusTwo) {
  TmuxSession tmux({.command = std::string("echo 'typed before'; \"$QUORVEL\" ") + GetParam().arguments});
  ASSERT_EQ(tmux.waitForStatus(), 2) << tmux.screenText();
  EXPECT_EQ(writtenRows(tmux), (std::vector<std::string>{"typed before", GetParam().reason, kUsage}));
  expectModesHandedBack(tmux);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, RefusedInATerminal,
    ::testing::Values(RefusedCase{"UnknownOption", "--colour", "quorvel: unknown argument '--colour'"},
                      RefusedCase{"ShortHelp", "-h", "quorvel: unknown argument '-h'"},
                      RefusedCase{"Operand", "pole.txt", "quorvel: unknown argument 'pole.txt'"},
                      RefusedCase{"EmptyArgument", "''", "quorvel: unknown argument ''"},
                      RefusedCase{"TwoOptions", "--help --version", "quorvel: --help takes no other argument"}),
    [](const auto& info) { return std::string(info.param.name); });

// Through pipes the answers keep to their streams: the help and the version
// on standard output, a refusal on standard error only.
TEST(CommandLineThroughAPipe, AnswersOnStandardOutputAndRefusesOnStandardError) {
  int status = -1;
  const std::string help = runCommand({QUORVEL_BINARY, "--help"}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(help.starts_with(std::string(kUsage) + "\n")) << help;
  EXPECT_EQ(help.find('\x1b'), std::string::npos);
  EXPECT_EQ(runCommand({"sh", "-c", "\"$0\" --version 2>&1 >/dev/null", QUORVEL_BINARY}), "");

  EXPECT_EQ(runCommand({QUORVEL_BINARY, "--colour"}, &status), "");
  EXPECT_EQ(status, 2);
  EXPECT_EQ(runCommand({"sh", "-c", "\"$0\" --colour 2>&1 >/dev/null", QUORVEL_BINARY}),
            "quorvel: unknown argument '--colour'\n" + std::string(kUsage) + "\n");
}

// A full disk: the help or the version is not written, and one line says so.
TEST(CommandLineThroughAPipe, AnAnswerThatCannotBeWrittenSaysWhyWithStatusOne) {
  for (const char* option : {"--help", "--version"}) {
    int status = -1;
    EXPECT_EQ(runCommand({"sh", "-c", "\"$0\" \"$1\" 2>&1 >/dev/full", QUORVEL_BINARY, option}, &status),
              "quorvel: cannot write the output: No space left on device\n")
        << option;
    EXPECT_EQ(status, 1) << option;
  }
}

}  // namespace
}  // namespace quorvel::e2e
