#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/expected_files.h"
#include "e2e/tmux_session.h"
#include "support/expected_text.h"

// The program with its input or output not a terminal: keys from a pipe,
// a plain transcript on the output, and the ways such a run ends.

namespace quorvel::e2e {
namespace {

using ::quorvel::testing::kMenuPrompt;

struct PipeRun {
  std::string output;  // standard output
  std::string errors;  // standard error
  int status = -1;
};

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs a shell command line in which "$QUORVEL" names the program and
// "$WORK" a scratch directory; the program's own output goes to "$WORK/out"
// and its errors to "$WORK/err" when the command says so.
PipeRun runShell(const std::string& command) {
  char pattern[] = "/tmp/quorvel-pipe-XXXXXX";
  const std::string work = mkdtemp(pattern);
  PipeRun run;
  const std::string script = "QUORVEL='" + std::string(QUORVEL_BINARY) + "'; WORK='" + work + "'; " + command;
  (void)runCommand({"env", "LC_ALL=C.UTF-8", "sh", "-c", script}, &run.status);
  run.output = readFile(work + "/out");
  run.errors = readFile(work + "/err");
  const std::string status = readFile(work + "/status");
  if (!status.empty()) {
    run.status = std::stoi(status);
  }
  (void)runCommand({"rm", "-rf", work});
  return run;
}

// Feeds the bytes (given as printf text) to the program and keeps its
// transcript and status.
PipeRun runWithInput(const std::string& printfText) {
  return runShell("printf '" + printfText +
                  "' | \"$QUORVEL\" > \"$WORK/out\" 2> \"$WORK/err\"; echo $? > \"$WORK/status\"");
}

bool hasLine(const std::string& text, const std::string& wanted) {
  for (const std::string& line : linesOf(text)) {
    if (line == wanted) {
      return true;
    }
  }
  return false;
}

TEST(TranscriptThroughAPipe, IsPlainTextWithAFormFeedLinePerScreenAndNoTrailingBlanks) {
  const PipeRun run = runWithInput("x80f\\n6f\\n q");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << "an escape sequence in the transcript";
  const std::vector<std::string> lines = linesOf(run.output);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "\f");
  for (const std::string& line : lines) {
    EXPECT_TRUE(line.empty() || line.back() != ' ') << "[" << line << "]";
  }
  EXPECT_TRUE(hasLine(run.output, " Distance to centerpole; X Coordinate  :? 80f")) << run.output;
  EXPECT_TRUE(hasLine(run.output, " Distance above ground;  Y Coordinate  :? 6f")) << run.output;
  EXPECT_GE(std::count(lines.begin(), lines.end(), "\f"), 3);
  // The run ends at the main menu as Q ends it: the prompt is the last line.
  EXPECT_EQ(lines.back(), kMenuPrompt);
  EXPECT_NE(run.output.find("\xC2\xB0"), std::string::npos) << "the degree sign in UTF-8";
}

TEST(TranscriptThroughAPipe, EndsAtTheEndOfInputWithStatusZero) {
  const PipeRun run = runWithInput("");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(linesOf(run.output).back(), kMenuPrompt);
  EXPECT_EQ(run.output.back(), '\n');
}

struct ScriptCase {
  const char* name;
  const char* input;  // printf text
  const char* line;   // a line the transcript must have
};

class KeysFromAPipe : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(KeysFromAPipe, AreDecodedAsFromATerminal) {
  const PipeRun run = runWithInput(GetParam().input);
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(hasLine(run.output, GetParam().line)) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Scripts, KeysFromAPipe,
                         ::testing::Values(
                             // An arrow is one key: the menu takes it as "other key", and the
                             // reply gets only what follows.
                             ScriptCase{"ArrowAtTheMenu", "\\033[A7\\n", " Distance to centerpole; X Coordinate  :? 7"},
                             ScriptCase{"EscapeBeforeALetterIsEscapeAlone", "\\0337\\n",
                                        " Distance to centerpole; X Coordinate  :? 7"},
                             ScriptCase{"CarriageReturnLineFeedIsOneEnter", "x1\\r\\n2\\r\\n",
                                        " Distance above ground;  Y Coordinate  :? 2"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Garbage, FromAPipeNeverCrashesOrWedgesTheProgram) {
  // Invalid UTF-8, NUL bytes, unknown, overlong and cut-off sequences, and a
  // flood of other bytes, then the end of the input.
  const PipeRun run = runShell(
      "{ printf 'x\\000\\377\\300\\257\\033[999;999;999~\\033[[Z\\033O\\033['; "
      "head -c 20000 /dev/zero | tr '\\000' '\\033'; printf '\\n\\n'; "
      "i=0; while [ $i -lt 200 ]; do printf '\\033[1;5D\\342\\202\\254\\n'; i=$((i+1)); done; } "
      "| \"$QUORVEL\" > \"$WORK/out\" 2> \"$WORK/err\"; echo $? > \"$WORK/status\"");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
}

TEST(ClosedOutputPipe, EndsTheProgramQuietlyAsSigpipeDoes) {
  // Empty replies keep the program printing reports until the reader goes.
  const PipeRun run =
      runShell("( yes '' | \"$QUORVEL\" 2> \"$WORK/err\"; echo $? > \"$WORK/status\" ) | head -c 2000 > /dev/null");
  EXPECT_EQ(run.status, 141);
  EXPECT_EQ(run.errors, "");
}

TEST(ReadError, EndsWithOneLineOnStandardErrorAndStatusOne) {
  const PipeRun run = runShell("\"$QUORVEL\" < / > \"$WORK/out\" 2> \"$WORK/err\"; echo $? > \"$WORK/status\"");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "quorvel: cannot read the input: Is a directory\n");
}

TEST(WriteError, EndsWithOneLineOnStandardErrorAndStatusOne) {
  const PipeRun run = runShell("printf 'q' | \"$QUORVEL\" > /dev/full 2> \"$WORK/err\"; echo $? > \"$WORK/status\"");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.errors, "quorvel: cannot write the output: No space left on device\n");
}

struct TranscriptRowsCase {
  const char* name;
  const char* input;              // printf text
  std::vector<std::string> rows;  // consecutive lines of the transcript, each once in it
};

void PrintTo(const TranscriptRowsCase& c, std::ostream* out) { *out << c.name; }

class TranscriptRows : public ::testing::TestWithParam<TranscriptRowsCase> {};

// A finished row is written once, and ends with no blank that was typed.
TEST_P(TranscriptRows, AreWrittenOnceWithoutTypedTrailingBlanks) {
  const PipeRun run = runWithInput(GetParam().input);
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::vector<std::string> lines = linesOf(run.output);
  const auto& rows = GetParam().rows;
  const auto found = std::search(lines.begin(), lines.end(), rows.begin(), rows.end());
  EXPECT_NE(found, lines.end()) << run.output;
  for (const std::string& row : rows) {
    EXPECT_EQ(std::count(lines.begin(), lines.end(), row), 1) << "[" << row << "]\n" << run.output;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, TranscriptRows,
    ::testing::Values(TranscriptRowsCase{"PastColumnEightyAtAnAdjustPrompt",
                                         "ai0000000000000000000000000000000000000000000012\\n",
                                         {" Change left transmission from   0.00 to ? " + std::string(37, '0'),
                                          "000000012"}},
                      TranscriptRowsCase{"PastColumnEightyAtTheXPrompt",
                                         "x0000000000000000000000000000000000000000000000000000000001\\n1\\n",
                                         {" Distance to centerpole; X Coordinate  :? " + std::string(38, '0'),
                                          std::string(19, '0') + "1", " Distance above ground;  Y Coordinate  :? 1"}},
                      TranscriptRowsCase{"ABlankTypedAfterTheNumber",
                                         "x12 \\n1\\n",
                                         {" Distance to centerpole; X Coordinate  :? 12",
                                          " Distance above ground;  Y Coordinate  :? 1"}},
                      TranscriptRowsCase{"OnlyBlanksTypedKeepThePromptsBlankAlone",
                                         "ai\\n   \\n",
                                         {" Change right transmission from   0.00 to ? "}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ClosedStreamCase {
  const char* name;
  const char* redirections;  // after "$QUORVEL"
  const char* message;       // on standard error, when it is open
};

void PrintTo(const ClosedStreamCase& c, std::ostream* out) { *out << c.name; }

class ClosedStandardStream : public ::testing::TestWithParam<ClosedStreamCase> {};

// A closed descriptor 0, 1 or 2 is never handed out to a file of the
// program's own (so it never waits for keys on its own pipe): the run ends
// at once, as on a read or write error.
TEST_P(ClosedStandardStream, EndsTheRunWithStatusOneAndSaysWhich) {
  const PipeRun run = runShell("printf q | timeout 10 \"$QUORVEL\" " + std::string(GetParam().redirections) +
                               "; echo $? > \"$WORK/status\"");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.errors, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Descriptors, ClosedStandardStream,
    ::testing::Values(ClosedStreamCase{"Input", "<&- > \"$WORK/out\" 2> \"$WORK/err\"",
                                       "quorvel: cannot read the input: standard input is closed\n"},
                      ClosedStreamCase{"Output", ">&- 2> \"$WORK/err\"",
                                       "quorvel: cannot write the output: standard output is closed\n"},
                      ClosedStreamCase{"Errors", "> \"$WORK/out\" 2>&-", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvel::e2e
