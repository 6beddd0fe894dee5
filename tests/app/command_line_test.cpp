/*
 * Checks how an argument list turns into a request with optional file names, or into a one-line
 * refusal. Two parameterized suites feed readCommandLine from case tables: one expects an empty
 * refusal and exact fields, the other compares the refusal text alone. The last test goes past the
 * parser and hands a changed conductor table straight to Program, then reads the outcome from the
 * first recorded screen and from the program's own line.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "support/scripted_device.h"

// The interactive program's command line, and a run that starts from a
// table given to it.

namespace quorvel {
namespace {

struct AcceptedCase {
  // Becomes the suffix of the test name, so it must be unique within its suite and hold nothing
  // but letters, digits and underscores.
  const char* name;
  std::vector<std::string> arguments;
  CommandLine::Request request;
  // nullopt means that the option was not given; an empty name is a refusal instead.
  std::optional<std::string> pole;
  std::optional<std::string> save;
};

class AcceptedCommandLine : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedCommandLine, GivesTheRequestAndTheFiles) {
  const CommandLine line = readCommandLine(GetParam().arguments);
  EXPECT_EQ(line.refusal, "");
  EXPECT_EQ(line.request, GetParam().request);
  EXPECT_EQ(line.poleFile, GetParam().pole);
  EXPECT_EQ(line.saveFile, GetParam().save);
}

using Request = CommandLine::Request;

// A separate argument is taken as the file name even when it looks like an option: {"--pole",
// "--save"} gives the pole file "--save" and no save file. The same file may serve both options.
INSTANTIATE_TEST_SUITE_P(
    Arguments, AcceptedCommandLine,
    ::testing::Values(AcceptedCase{"Nothing", {}, Request::Run, std::nullopt, std::nullopt},
                      AcceptedCase{"Help", {"--help"}, Request::Help, std::nullopt, std::nullopt},
                      AcceptedCase{"Version", {"--version"}, Request::Version, std::nullopt, std::nullopt},
                      AcceptedCase{"Pole", {"--pole", "my.pole"}, Request::Run, "my.pole", std::nullopt},
                      AcceptedCase{"SaveWithEquals", {"--save=out.pole"}, Request::Run, std::nullopt, "out.pole"},
                      AcceptedCase{"BothTheSameFile", {"--save", "p", "--pole=p"}, Request::Run, "p", "p"},
                      AcceptedCase{
                          "ANameThatLooksLikeAnOption", {"--pole", "--save"}, Request::Run, "--save", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* refusal;
};

class RefusedCommandLine : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedCommandLine, SaysWhyInOneLine) {
  EXPECT_EQ(readCommandLine(GetParam().arguments).refusal, GetParam().refusal);
}

// The refused argument is quoted with its control characters escaped: the single byte 0x1b comes
// back as the four characters \x1b. Repeats are found across both spellings, as in "--pole a"
// followed by "--pole=b".
INSTANTIATE_TEST_SUITE_P(
    Arguments, RefusedCommandLine,
    ::testing::Values(
        RefusedCase{"Unknown", {"--colour"}, "unknown argument '--colour'"},
        RefusedCase{"UnknownEscaped", {"--\x1b[2J"}, "unknown argument '--\\x1b[2J'"},
        RefusedCase{"Operand", {"pole.txt"}, "unknown argument 'pole.txt'"},
        RefusedCase{"AlmostAnOption", {"--poles", "x"}, "unknown argument '--poles'"},
        RefusedCase{"PoleWithoutAFile", {"--pole"}, "--pole needs a file name"},
        RefusedCase{"SaveWithAnEmptyFile", {"--save="}, "--save needs a file name"},
        RefusedCase{"PoleTwice", {"--pole", "a", "--pole=b"}, "--pole is given more than once"},
        RefusedCase{
            "PoleFromStandardInput", {"--pole", "-"}, "--pole -: standard input carries the keys; give a file name"},
        RefusedCase{
            "SaveToStandardOutput", {"--save=-"}, "--save -: standard output carries the screen; give a file name"},
        RefusedCase{"HelpAndVersion", {"--help", "--version"}, "--help takes no other argument"},
        RefusedCase{"VersionWithAPole", {"--pole", "p", "--version"}, "--version takes no other argument"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartingPole, TheHomeScreenShowsTheGivenTable) {
  LineModel line;
  line.loadDefaults();
  ConductorTable pole = line.table;
  pole[1].amps = 300;
  pole[kUndergroundSlot].heightM = -2;
  // The q ends the run at the first wait, so the first recorded screen is the home screen.
  testing::ScriptedDevice device("q");
  Program program(device, pole);
  EXPECT_EQ(program.run(), 0);
  const std::vector<std::string> home = testing::rowsOf(device.shown.front());
  // The rows count from 0 here, so at(4) is the fifth row.
  EXPECT_EQ(home.at(4), "  Upper left     Phase 120°   Amps 300.00    Arm  -2.44    Height  21.34");
  EXPECT_EQ(home.at(16), "  Underground    Peak  0°     Amps   0.00    Arm   0.00    Height  -2.00");
  EXPECT_EQ(program.line().table[1].amps, 300);
  EXPECT_EQ(program.line().unit, Unit::Meters);
}

}  // namespace
}  // namespace quorvel
