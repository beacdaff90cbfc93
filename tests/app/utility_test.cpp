// The shared screen routines and the title line.
#include "menu/utility.h"

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/startup.h"
#include "app/title_line.h"
#include "screen/colors.h"
#include "screen/console_ops.h"
#include "screen/screen_state.h"
#include "table_test_support.h"
#include "test_support.h"

namespace {

using Utility = HeadlessTest;

TEST(LastNonBlankTest, Cases) {
  EXPECT_EQ(LastNonBlank("C:\\TBBS\\" + std::string(37, ' ')), 8);
  EXPECT_EQ(LastNonBlank("    "), 0);
  EXPECT_EQ(LastNonBlank(""), 0);
  EXPECT_EQ(LastNonBlank("a b"), 3);
}

TEST_F(Utility, HelpKeyMarkKeepsCursorAndConsoleColour) {
  SetTextColor(4);
  SetTextBackground(15);
  GotoXY(12, 9);
  uint8_t before = Screen().ConsoleAttr;
  ShowHelpKey();
  EXPECT_EQ(hw->Text(44, 25, 9), " F1=Help ");
  EXPECT_EQ(hw->At(44, 25).Attr, 0x20);
  EXPECT_EQ(WhereX(), 12);
  EXPECT_EQ(WhereY(), 9);
  EXPECT_EQ(Screen().ConsoleAttr, before);
  ClearHelpKey();
  EXPECT_EQ(hw->Text(44, 25, 9), std::string(9, ' '));
  EXPECT_EQ(hw->At(44, 25).Attr, 0x74) << "the foreground stays, the background is light grey";
  EXPECT_EQ(Screen().ConsoleAttr, before);
}

TEST_F(Utility, BackdropAndTitleLine) {
  ShowTitleLine();
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(hw->RowText(row), std::string(80, '\xB0')) << row;
    EXPECT_EQ(hw->At(80, row).Attr, 0x79) << row;
  }
  EXPECT_EQ(hw->RowText(25).substr(0, 32), "VELDCONF            -- by ARBOLT");
  EXPECT_EQ(hw->At(1, 25).Attr, 0x74);
  EXPECT_EQ(hw->At(60, 25).Attr, 0x79) << "the rest of row 25 is cleared in the normal colour";
  EXPECT_EQ(Screen().NormalAttr, 0x79);

  App().ProgramVersion = 1.0;
  ShowTitleLine();
  EXPECT_EQ(hw->RowText(25).substr(0, 32), "VELDCONF VER:  1.00 -- by ARBOLT");
}

using FirstRun = TableTest;

TEST_F(FirstRun, LoadingNoticeCoversTheCredit) {
  StartUp();
  EXPECT_EQ(hw->RowText(25).substr(0, 57),
            "VELDCONF            -- Loading...                        ")
      << "no version is known before the first run has made the version table";
  EXPECT_EQ(hw->At(21, 25).Attr, 0x74);
}

}  // namespace
