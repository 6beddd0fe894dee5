/*
 * Takes the options from each program's own --help and holds its manual page and the bash
 * completion against them, so an option added to a program alone fails here. The programs, groff
 * and bash run through runShell, which gives back status, output and error text. longOptions turns
 * a text into a set of option names, and completions turns a half-typed command line into a set of
 * offered words. Comparing sets leaves order and repetition out of account.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "package/shell_run.h"

// The shipped documents: both manual pages render without a single groff
// warning and name every option their program takes, and the bash
// completion offers exactly the options of each program's --help and the
// values each option takes.

namespace quorvel::package {
namespace {

const std::string kSource = QUORVEL_SOURCE_DIR;

// Every long option ("--name") in a text, with groff's escaped hyphens read
// as hyphens.
std::set<std::string> longOptions(std::string text) {
  // A page writes \-\-edge\-limit for --edge-limit, and the pattern below would find nothing in
  // the escaped form.
  text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
  std::set<std::string> options;
  // A lowercase letter has to follow the two hyphens, so a bare "--" or a ruled line is no option.
  // The match ends at the first other character: "--limit=public" gives "--limit".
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
    // -ww turns on all of groff's warnings and -z drops the rendered page, so only messages
    // remain. The fixed locale keeps the result independent of the user's settings.
    const ShellRun run = runShell(std::string("LC_ALL=C.UTF-8 groff -man -ww -z ") + device + " " +
                                  shellQuoted(kSource + "/" + GetParam().file));
    EXPECT_EQ(run.status, 0) << device;
    // Checked besides the status, since groff can warn and still exit with 0.
    EXPECT_EQ(run.err, "") << device;
  }
}

TEST_P(ManualPage, NamesEveryOptionOfTheProgramsHelp) {
  // Empty input keeps a program that reads its standard input from waiting for the terminal.
  const ShellRun help = runShell(shellQuoted(GetParam().program) + " --help </dev/null");
  ASSERT_EQ(help.status, 0);
  const std::set<std::string> inHelp = longOptions(help.out);
  // With no options found, the loop below would check nothing and pass.
  ASSERT_FALSE(inHelp.empty());
  const std::set<std::string> inPage = longOptions(fileText(kSource + "/" + GetParam().file));
  // Goes one way only: the page may name further options, but must not lack one from the help.
  for (const std::string& option : inHelp) {
    EXPECT_TRUE(inPage.contains(option)) << option;
  }
}

TEST(ProfileManualPage, NamesBothFieldsAndSectionFiles) {
  const std::string page = fileText(kSource + "/doc/quorvel-profile.1");
  const std::size_t name = page.find(".SH NAME\n");
  ASSERT_NE(name, std::string::npos);
  const std::string nameLine = page.substr(page.find('\n', name) + 1, page.find('\n', page.find('\n', name) + 1));
  EXPECT_NE(nameLine.find("magnetic and electric fields"), std::string::npos) << nameLine;
  // The text sought includes the line breaks and macros of the page's source, so rewrapping that
  // sentence fails here even if it renders the same.
  EXPECT_NE(page.find("section file with\n.B \\-\\-section\n.IR FILE"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Documents, ManualPage,
                         ::testing::Values(ManPage{"Quorvel", "doc/quorvel.1", QUORVEL_BINARY},
                                           ManPage{"QuorvelProfile", "doc/quorvel-profile.1", QUORVEL_PROFILE_BINARY}),
                         [](const auto& info) { return std::string(info.param.name); });

// The words that the bash completion offers for a command line being typed:
// the completion file is sourced as bash-completion does, and the function
// it registers for the program is called as bash calls it. `words` follow
// the program's path in COMP_WORDS, split as bash splits them ('=' is a
// word of its own), the last being the one under the cursor.
std::set<std::string> completions(const std::string& program, const std::string& words) {
  // Without a slash, rfind gives npos, and adding 1 wraps to 0, so the whole string is the name.
  const std::string name = program.substr(program.rfind('/') + 1);
  // The function's name is cut out of what `complete -p` prints, so the registration is tested
  // too. `words` goes in unquoted for bash to split, and '' becomes an empty word under the
  // cursor. For "--limit o" COMP_WORDS has 3 elements and COMP_CWORD is 2. As bash does, the call
  // passes the command's name, the current word and the one before it.
  const std::string script = "source " + shellQuoted(kSource + "/completions/quorvel") + "; function=$(complete -p " +
                             name + " | sed -n 's/.* -F \\([^ ]*\\) .*/\\1/p')" + "; COMP_WORDS=(" +
                             shellQuoted(program) + " " + words +
                             "); COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 ))"
                             "; \"$function\" " +
                             name +
                             " \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD - 1]}\""
                             "; printf '%s\\n' \"${COMPREPLY[@]}\"";
  // Run in the source folder, so file names are offered relative to it. bash is called by name
  // because arrays and `complete` are its own.
  const ShellRun run = runShell("cd " + shellQuoted(kSource) + " && bash -c " + shellQuoted(script));
  std::set<std::string> offered;
  std::string line;
  for (const char c : run.out) {
    if (c == '\n') {
      // With an empty COMPREPLY, printf still prints one empty line. Dropping it makes "nothing
      // offered" an empty set, as the cases that expect {} need.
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

struct Program {
  const char* name;
  const char* binary;
};

class BashCompletionOf : public ::testing::TestWithParam<Program> {};

TEST_P(BashCompletionOf, OffersExactlyTheOptionsOfTheHelp) {
  const ShellRun help = runShell(shellQuoted(GetParam().binary) + " --help </dev/null");
  // Guards the comparison below, which would also hold if both the help and the completion gave
  // nothing.
  ASSERT_FALSE(longOptions(help.out).empty());
  // Every long option starts with "--", so all of them must be offered, and nothing else.
  EXPECT_EQ(completions(GetParam().binary, "--"), longOptions(help.out));
}

INSTANTIATE_TEST_SUITE_P(Programs, BashCompletionOf,
                         ::testing::Values(Program{"Quorvel", QUORVEL_BINARY},
                                           Program{"QuorvelProfile", QUORVEL_PROFILE_BINARY}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CompletionCase {
  const char* name;
  const char* binary;
  const char* words;
  // The exact set expected, so one word too many fails as much as one missing.
  std::set<std::string> offered;
};

// googletest finds this by the argument's type and prints the case's name in messages; without it,
// the struct would be dumped as bytes.
void PrintTo(const CompletionCase& c, std::ostream* out) { *out << c.name; }

class BashCompletion : public ::testing::TestWithParam<CompletionCase> {};

TEST_P(BashCompletion, OffersTheWordsThatFitWhereTheCursorIs) {
  EXPECT_EQ(completions(GetParam().binary, GetParam().words), GetParam().offered);
}

// The files offered come from the source folder, where the completion runs.
const std::set<std::string> kManualPages{"doc/quorvel.1", "doc/quorvel-profile.1"};

// A lone "=" stands for bash splitting the word there, while "--limit=p" is the unsplit form and
// gets the whole word back. An abbreviation counts only if it is unique: "--freq" leads to the
// frequencies, but "--lim" fits both --limit and --limit-on and offers nothing. After
// --optimise-phasing without "=", the next word is completed as an option, so "--ro" gives
// "--row". A trailing '' is an empty word, where everything that fits is offered.
INSTANTIATE_TEST_SUITE_P(
    Cases, BashCompletion,
    ::testing::Values(
        CompletionCase{"AnOptionFromItsStart", QUORVEL_PROFILE_BINARY, "--limit-", {"--limit-on"}},
        CompletionCase{"TheNamedLimits", QUORVEL_PROFILE_BINARY, "--limit o", {"occupational"}},
        CompletionCase{"TheNamedLimitsAfterAnEquals",
                       QUORVEL_PROFILE_BINARY,
                       "--limit =",
                       {"public", "occupational", "icnirp-2010", "icnirp-2010-public", "icnirp-2010-occupational",
                        "icnirp-1998", "icnirp-1998-public", "icnirp-1998-occupational", "ieee-c95.6",
                        "ieee-c95.6-public", "ieee-c95.6-controlled"}},
        CompletionCase{"TheNamedLimitsOfABody",
                       QUORVEL_PROFILE_BINARY,
                       "--edge-limit ieee-c95.6-",
                       {"ieee-c95.6-public", "ieee-c95.6-controlled"}},
        CompletionCase{"ANamedLimitStartedAfterAnEquals", QUORVEL_PROFILE_BINARY, "--limit = p", {"public"}},
        // With '=' not breaking words the whole word is replaced.
        CompletionCase{"ANamedLimitInOneWord", QUORVEL_PROFILE_BINARY, "--limit=p", {"--limit=public"}},
        CompletionCase{"TheUnitsAfterAnEquals", QUORVEL_PROFILE_BINARY, "--units =", {"m", "ft"}},
        CompletionCase{"TheFieldsAfterAnEquals", QUORVEL_PROFILE_BINARY, "--field = e", {"e-resultant", "e-max"}},
        CompletionCase{"TheFrequencies", QUORVEL_PROFILE_BINARY, "--frequency ''", {"50", "60"}},
        CompletionCase{
            "ThePhasingFieldsAfterAnEquals", QUORVEL_PROFILE_BINARY, "--optimize-phasing = b", {"b", "both"}},
        CompletionCase{
            "OptionsAfterThePhasingWithoutAnEquals", QUORVEL_PROFILE_BINARY, "--optimise-phasing --ro", {"--row"}},
        CompletionCase{"AfterAnAbbreviatedOption", QUORVEL_PROFILE_BINARY, "--freq = ''", {"50", "60"}},
        CompletionCase{"NothingAfterAnAmbiguousAbbreviation", QUORVEL_PROFILE_BINARY, "--lim = ''", {}},
        CompletionCase{"FilesAfterThePole", QUORVEL_PROFILE_BINARY, "--pole doc/quorvel", kManualPages},
        CompletionCase{"FilesAfterThePoleAndAnEquals", QUORVEL_PROFILE_BINARY, "--pole = doc/quorvel", kManualPages},
        CompletionCase{
            "FilesAfterThePictureAndAnEquals", QUORVEL_PROFILE_BINARY, "--svg = doc/quorvel.", {"doc/quorvel.1"}},
        CompletionCase{"FilesAfterASectionAndAnEquals", QUORVEL_PROFILE_BINARY, "--section = doc/quorvel",
                       kManualPages},
        CompletionCase{
            "FilesAfterTheSectionWritten", QUORVEL_PROFILE_BINARY, "--write-s = doc/quorvel.", {"doc/quorvel.1"}},
        CompletionCase{"TheFieldsOfATransmissionSlot", QUORVEL_PROFILE_BINARY, "--set 4.k", {"4.kv="}},
        // The neutral takes its place and its conductor, not a voltage.
        CompletionCase{"TheFieldsOfTheNeutral",
                       QUORVEL_PROFILE_BINARY,
                       "--set = 10",
                       {"10.arm=", "10.height=", "10.diameter=", "10.bundle=", "10.bundle-diameter="}},
        CompletionCase{"TheFieldsOfTheUndergroundCable", QUORVEL_PROFILE_BINARY, "--set 11", {"11.arm=", "11.height="}},
        CompletionCase{"NothingForTheValueOfAField", QUORVEL_PROFILE_BINARY, "--set 4.kv = ''", {}},
        CompletionCase{"NothingForAPoint", QUORVEL_PROFILE_BINARY, "--at ''", {}},
        CompletionCase{"NothingAfterAnOptionThatTakesNoValue", QUORVEL_PROFILE_BINARY, "--csv = ''", {}},
        CompletionCase{"OptionsAfterAnOptionThatTakesNoValue",
                       QUORVEL_PROFILE_BINARY,
                       "--csv --p",
                       {"--pdf", "--plot", "--png", "--pole"}},
        CompletionCase{"TheOptionsOfTheInteractiveProgram", QUORVEL_BINARY, "--p", {"--pole"}},
        CompletionCase{"FilesAfterTheInteractiveProgramsPole", QUORVEL_BINARY, "--pole = doc/quorvel", kManualPages},
        CompletionCase{"FilesAfterSave", QUORVEL_BINARY, "--save doc/quorvel-", {"doc/quorvel-profile.1"}},
        CompletionCase{"NothingAfterAnOptionTheProgramLacks", QUORVEL_BINARY, "--limit = ''", {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvel::package
