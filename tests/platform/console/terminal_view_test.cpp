// Which of the program's rows a window shows, by the window's size: 24 rows show rows 2-25,
// a fatal report brings row 1 back, and below 80x24 only the notice is shown.
#include "platform/console/terminal_view.h"

#include <gtest/gtest.h>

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

}  // namespace
