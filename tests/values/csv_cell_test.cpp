/*
 * Compares csvCell with the exact cell expected for each text: a comma, quote, line break, blank
 * at either end or leading # brings quotes around the whole, and inner quotes are doubled.
 */
#include "values/csv_cell.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quorvel {
namespace {

TEST(CsvCell, QuotesOnlyWhatAReaderWouldNotTakeBackAsItIs) {
  // A # or blank further in needs no quotes.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"A1", "A1"},
      {"west line", "west line"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
      {" lead", "\" lead\""},
      {"trail\t", "\"trail\t\""},
      {"#1", "\"#1\""},
      {"a#1", "a#1"},
      {"µ-T", "µ-T"},
  };
  for (const auto& [text, cell] : cases) {
    EXPECT_EQ(csvCell(text), cell) << text;
  }
}

}  // namespace
}  // namespace quorvel
