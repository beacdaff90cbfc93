// Help texts wrapped to the help window for reading.
#include "dialogs/help_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

TEST(HelpWindow, TextsWrapAtBlanksAndCutWordsLongerThanARow) {
  struct Case {
    const char* what;
    Lines text;
    Lines rows;
  } cases[] = {
      {"short lines stay", {"one two", "", "three"}, {"one two", "", "three"}},
      {"cut at the last blank", {"one two three"}, {"one two", "three"}},
      {"blanks at the cut go", {"one two    three"}, {"one two   ", "three"}},
      {"a word longer than a row", {"abcdefghijklm"}, {"abcdefghij", "klm"}},
      {"a blank first", {" abcdefghijk"}, {" abcdefghi", "jk"}},
      {"only blanks after the cut", {"one two        "}, {"one two   ", ""}},
      {"exactly a row", {"abcdefghij"}, {"abcdefghij"}},
  };
  for (const Case& c : cases) EXPECT_EQ(dialogs::WrapHelpLines(c.text, 10), c.rows) << c.what;
}

// One line of many megabytes (a help file of one line, or a damaged one) wraps row by row
// in the order of its words.
TEST(HelpWindow, AVeryLongLineWrapsIntoRowsInOrder) {
  std::string line;
  for (int i = 0; i < 100000; ++i) line += "w" + std::to_string(i % 10000000) + " ";
  Lines rows = dialogs::WrapHelpLines({line}, 68);
  std::string joined;
  for (const std::string& row : rows) {
    ASSERT_LE(row.size(), 68u);
    joined += row + " ";
  }
  EXPECT_EQ(joined, line + " ") << "every word, in order";
}

}  // namespace
