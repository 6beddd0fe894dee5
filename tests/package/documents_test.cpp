#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "package/shell_run.h"

// The shipped documents: both manual pages render without a single groff
// warning and name every option their program takes, and the bash
// completion offers exactly the options of quorvel-profile --help.

namespace quorvel::package {
namespace {

const std::string kSource = QUORVEL_SOURCE_DIR;

// Every long option ("--name") in a text, with groff's escaped hyphens read
// as hyphens.
std::set<std::string> longOptions(std::string text) {
  text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
  std::set<std::string> options;
  const std::regex option(R"(--[a-z][a-z-]*)");
  for (auto match = std::sregex_iterator(text.begin(), text.end(), option); match != std::sregex_iterator(); ++match) {
    options.insert(match->str());
  }
  return options;
}

struct ManPage {
  const char* name;
  const char* file;
  const char* program;
};

class ManualPage : public ::testing::TestWithParam<ManPage> {};

TEST_P(ManualPage, RendersWithoutWarnings) {
  // The default device, and the two that man uses on a terminal.
  for (const char* device : {"", "-Tascii", "-Tutf8"}) {
    const ShellRun run = runShell(std::string("LC_ALL=C.UTF-8 groff -man -ww -z ") + device + " " +
                                  shellQuoted(kSource + "/" + GetParam().file));
    EXPECT_EQ(run.status, 0) << device;
    EXPECT_EQ(run.err, "") << device;
  }
}

TEST_P(ManualPage, NamesEveryOptionOfTheProgramsHelp) {
  const ShellRun help = runShell(shellQuoted(GetParam().program) + " --help </dev/null");
  ASSERT_EQ(help.status, 0);
  const std::set<std::string> inHelp = longOptions(help.out);
  ASSERT_FALSE(inHelp.empty());
  const std::set<std::string> inPage = longOptions(fileText(kSource + "/" + GetParam().file));
  for (const std::string& option : inHelp) {
    EXPECT_TRUE(inPage.contains(option)) << option;
  }
}

INSTANTIATE_TEST_SUITE_P(Documents, ManualPage,
                         ::testing::Values(ManPage{"Quorvel", "doc/quorvel.1", QUORVEL_BINARY},
                                           ManPage{"QuorvelProfile", "doc/quorvel-profile.1", QUORVEL_PROFILE_BINARY}),
                         [](const auto& info) { return std::string(info.param.name); });

// The words that the completion offers for a command line being typed.
std::set<std::string> completions(const std::string& words) {
  const ShellRun run =
      runShell("bash -c " + shellQuoted("source " + shellQuoted(kSource + "/completions/quorvel-profile") +
                                        "; COMP_WORDS=(quorvel-profile " + words +
                                        "); COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 ));"
                                        " _quorvel_profile; printf '%s\\n' \"${COMPREPLY[@]}\""));
  std::set<std::string> offered;
  std::string line;
  for (const char c : run.out) {
    if (c == '\n') {
      if (!line.empty()) {
        offered.insert(line);
      }
      line.clear();
    } else {
      line += c;
    }
  }
  return offered;
}

TEST(BashCompletion, OffersExactlyTheOptionsOfTheHelp) {
  const ShellRun help = runShell(shellQuoted(QUORVEL_PROFILE_BINARY) + " --help </dev/null");
  EXPECT_EQ(completions("--"), longOptions(help.out));
}

TEST(BashCompletion, CompletesTheNamedLimitsAndTheFieldsOfASlot) {
  EXPECT_EQ(completions("--limit o"), std::set<std::string>{"occupational"});
  // The neutral takes its place and its conductor, not a voltage.
  EXPECT_EQ(completions("--set 10"),
            (std::set<std::string>{"10.arm=", "10.height=", "10.diameter=", "10.bundle=", "10.bundle-diameter="}));
  EXPECT_EQ(completions("--set 11"), (std::set<std::string>{"11.arm=", "11.height="}));
  EXPECT_EQ(completions("--set 4.k"), std::set<std::string>{"4.kv="});
  EXPECT_EQ(completions("--frequency ''"), (std::set<std::string>{"50", "60"}));
  EXPECT_EQ(completions("--field e"), (std::set<std::string>{"e-resultant", "e-max"}));
  EXPECT_EQ(completions("--set 4.p"), std::set<std::string>{"4.phase="});
  EXPECT_EQ(completions("--at ''"), std::set<std::string>{});
}

}  // namespace
}  // namespace quorvel::package
