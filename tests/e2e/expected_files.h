#pragma once

#include <string>
#include <vector>

// The stored expected screens and transcripts of the end-to-end suite, in
// tests/e2e/expected/. A screen file holds the pane's rows, one a line,
// trailing blanks removed; a transcript file holds the program's output
// through a pipe byte for byte.

namespace quorvel::e2e {

// The whole file.
std::string expectedText(const std::string& name);
// The file's lines (a screen: every row of the pane, blank ones included).
std::vector<std::string> expectedRows(const std::string& name);

// The lines of a text, split at line ends; a form feed stays in its line.
std::vector<std::string> linesOf(const std::string& text);

// A readable comparison of two long texts line by line: only the lines that
// differ, each shown both ways with its number and a little context, so a
// wrong transcript shows where it goes wrong. Empty when they are the same.
std::string textDifference(const std::string& expected, const std::string& actual);

}  // namespace quorvel::e2e
