// Which of the program's rows a window shows, by the window's size: 24 rows show rows 2-25,
// a fatal report brings row 1 back, and below 80x24 only the notice is shown.
#include "platform/console/terminal_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ViewCase {
  const char* What;
  int ScreenRows, WindowRows, WindowCols;
  bool TopInView;
  int Top, Rows;
  bool TooSmall;
};

const ViewCase kViewCases[] = {
    {"80x25 shows it all", 25, 25, 80, false, 0, 25, false},
    {"80x24 leaves out row 1", 25, 24, 80, false, 1, 24, false},
    {"80x24 with a report shows rows 1-24", 25, 24, 80, true, 0, 24, false},
    {"taller than the screen", 25, 40, 100, false, 0, 25, false},
    {"23 rows are too few", 25, 23, 80, false, 1, 23, true},
    {"79 columns are too few", 25, 24, 79, false, 1, 24, true},
    {"50 rows in a window of 50", 50, 50, 132, false, 0, 50, false},
    {"50 rows shrunk to 30: the top rows", 50, 30, 80, false, 0, 30, false},
    {"50 rows shrunk to 25", 50, 25, 80, false, 0, 25, false},
    {"50 rows shrunk to 24: rows 2-25", 50, 24, 80, false, 1, 24, false},
    {"50 rows shrunk to 24 with a report", 50, 24, 80, true, 0, 24, false},
};

TEST(TerminalView, RowsShownBySize) {
  for (const ViewCase& c : kViewCases) {
    platform::TerminalView view =
        platform::ViewOf(c.ScreenRows, c.WindowRows, c.WindowCols, c.TopInView);
    EXPECT_EQ(view.Top, c.Top) << c.What;
    EXPECT_EQ(view.Rows, c.Rows) << c.What;
    EXPECT_EQ(view.TooSmall, c.TooSmall) << c.What;
  }
}

// The notice fits the window it is shown in: every line short of the last column, no more
// lines than rows, and the sizes whole wherever they can be.
TEST(TerminalView, SmallWindowNoticeIsWordedToFit) {
  struct Case {
    int Cols, Rows;
    std::vector<std::string> Lines;
  } cases[] = {
      {80, 23, {"veldconf: please make the window at least 80x24 (it is 80x23)"}},
      {60, 20, {"veldconf: please make the window at least 80x24", "(it is 60x20)"}},
      {40, 10, {"veldconf: please make the window at", "least 80x24 (it is 40x10)"}},
      {20, 5, {"veldconf: please", "make the window at", "least 80x24", "(it is 20x5)"}},
      {20, 3, {"veldconf:", "need 80x24,", "have 20x3"}},
      {12, 2, {"need 80x24,", "have 12x2"}},
      {12, 1, {"need 80x24,"}},
      {6, 2, {"need", "80x24"}},
      {200, 23, {"veldconf: please make the window at least 80x24 (it is 200x23)"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = platform::SmallWindowNotice(c.Cols, c.Rows);
    EXPECT_EQ(lines, c.Lines) << c.Cols << "x" << c.Rows;
    EXPECT_LE(lines.size(), static_cast<size_t>(c.Rows));
    for (const std::string& line : lines) EXPECT_LT(line.size(), static_cast<size_t>(c.Cols));
  }
}

}  // namespace
