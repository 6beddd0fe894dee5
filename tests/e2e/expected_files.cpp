/*
 * Loads stored texts from the source tree and explains mismatches in a form a failed test can
 * print. A file is read whole, then cut into lines by the same splitter that the comparison
 * applies to both its texts. One that cannot be opened throws, so a missing file is not mistaken
 * for an empty screen.
 */
#include "e2e/expected_files.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quorvel::e2e {

namespace {

// Shows a form feed and other control bytes so that they read on a failure.
std::string visible(const std::string& line) {
  // The casts keep bytes from 128 up, negative where char is signed, out of the control branch, so
  // UTF-8 passes unchanged; an escape byte reads <27>.
  std::string out;
  for (char c : line) {
    if (c == '\f') {
      out += "<FF>";
    } else if (static_cast<unsigned char>(c) < 32) {
      out += "<" + std::to_string(static_cast<unsigned char>(c)) + ">";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string expectedText(const std::string& name) {
  const std::string path = std::string(QUORVEL_SOURCE_DIR) + "/tests/e2e/expected/" + name;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("no expected file " + path);
  }
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  // A final line end adds no empty line: "a\n" and "a" both give one.
  while (std::getline(in, line)) {
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> expectedRows(const std::string& name) { return linesOf(expectedText(name)); }

std::string textDifference(const std::string& expected, const std::string& actual) {
  if (expected == actual) {
    return "";
  }
  const std::vector<std::string> want = linesOf(expected);
  const std::vector<std::string> got = linesOf(actual);
  const std::size_t count = std::max(want.size(), got.size());
  constexpr std::size_t kContext = 2;
  std::ostringstream out;
  out << "texts differ (lines marked ! differ; - expected, + actual; " << want.size() << " lines expected, "
      << got.size() << " actual):\n";
  std::size_t shownUpTo = 0;  // one past the last line shown
  for (std::size_t i = 0; i < count; ++i) {
    const bool differs = i >= want.size() || i >= got.size() || want[i] != got[i];
    if (!differs) {
      continue;
    }
    const std::size_t from = std::max(shownUpTo, i >= kContext ? i - kContext : 0);
    if (from > shownUpTo) {
      out << "  ...\n";
    }
    // Rows since the last one shown are equal on both sides, so got[j] exists even when got is
    // shorter. With differences at rows 5 and 10, rows 8 and 9 follow the gap mark.
    for (std::size_t j = from; j < i; ++j) {
      out << "  " << j + 1 << "|" << visible(got[j]) << "\n";
    }
    out << "! " << i + 1 << "-" << (i < want.size() ? visible(want[i]) : "(no line)") << "\n";
    out << "! " << i + 1 << "+" << (i < got.size() ? visible(got[i]) : "(no line)") << "\n";
    shownUpTo = i + 1;
  }
  // Equal lines in unequal texts leave only the final line end to differ, and the loop has printed
  // nothing.
  if (expected.empty() == false && actual.empty() == false && want == got) {
    out << "(the line ends differ: " << (expected.back() == '\n' ? "expected ends with one" : "expected has none")
        << ", " << (actual.back() == '\n' ? "actual ends with one" : "actual has none") << ")\n";
  }
  return out.str();
}

}  // namespace quorvel::e2e
