// The shared screen routines and the title line.
#include "menu/utility.h"

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/startup.h"
#include "app/title_line.h"
#include "forms/country.h"
#include "screen/colors.h"
#include "screen/console_ops.h"
#include "screen/screen_state.h"
#include "table_test_support.h"
#include "test_support.h"

namespace {

using Utility = HeadlessTest;

// The result is a position counted from 1, so 0 is free to mean an empty or all-blank string. The
// first case pads the 8 characters of the path to 45 and still gives 8; a blank between letters
// counts as part of the text.
TEST(LastNonBlankTest, Cases) {
  EXPECT_EQ(menu::LastNonBlank("C:\\TBBS\\" + std::string(37, ' ')), 8);
  EXPECT_EQ(menu::LastNonBlank("    "), 0);
  EXPECT_EQ(menu::LastNonBlank(""), 0);
  EXPECT_EQ(menu::LastNonBlank("a b"), 3);
}

TEST_F(Utility, HelpKeyMarkKeepsCursorAndConsoleColour) {
  screen::SetTextColor(4);
  screen::SetTextBackground(15);
  screen::GotoXY(12, 9);
  // Taken after the colours are set, so both later comparisons show that drawing and clearing the
  // mark put back the caller's attribute, not a default.
  uint8_t before = screen::Screen().ConsoleAttr;
  menu::ShowHelpKey();
  EXPECT_EQ(hw->Text(44, 25, 9), " F1=Help ");
  EXPECT_EQ(hw->At(44, 25).Attr, 0x20);
  EXPECT_EQ(screen::WhereX(), 12);
  EXPECT_EQ(screen::WhereY(), 9);
  EXPECT_EQ(screen::Screen().ConsoleAttr, before);
  menu::ClearHelpKey();
  EXPECT_EQ(hw->Text(44, 25, 9), std::string(9, ' '));
  // The mark itself is drawn as 0x20, with foreground 0, so the 4 in 0x74 can only match the text
  // colour set at the start of the test.
  EXPECT_EQ(hw->At(44, 25).Attr, 0x74) << "the foreground stays, the background is light grey";
  EXPECT_EQ(screen::Screen().ConsoleAttr, before);
}

TEST_F(Utility, BackdropAndTitleLine) {
  app::ShowTitleLine();
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(hw->RowText(row), std::string(80, '\xB0')) << row;
    EXPECT_EQ(hw->At(80, row).Attr, 0x79) << row;
  }
  EXPECT_EQ(hw->RowText(25).substr(0, 32), "VELDCONF            -- by ARBOLT");
  EXPECT_EQ(hw->At(1, 25).Attr, 0x74);
  EXPECT_EQ(hw->At(60, 25).Attr, 0x79) << "the rest of row 25 is cleared in the normal colour";
  EXPECT_EQ(screen::Screen().NormalAttr, 0x79);

  // Until a version is set its place stays blank; the second call fills those columns, and the
  // credit does not move.
  app::App().ProgramVersion = 1.0;
  app::ShowTitleLine();
  EXPECT_EQ(hw->RowText(25).substr(0, 32), "VELDCONF VER:  1.00 -- by ARBOLT");
}

// The version as another tool may store it (NUM N(6,3), a negative) is rounded as every
// number of the screens is, half away from zero, and never shows a minus sign on 0.00.
TEST_F(Utility, TitleLineRoundsTheVersionAsTheFieldsDo) {
  // 0.125 is an exact half, which rounding to even would turn into 0.12. 2.675 has no exact binary
  // form and is stored slightly below the half, so plain two-decimal formatting would give 2.67.
  const struct {
    double Version;
    const char* Shown;
  } cases[] = {
      {1.125, "VELDCONF VER:  1.13 -- by ARBOLT"},  {0.125, "VELDCONF VER:  0.13 -- by ARBOLT"},
      {-0.001, "VELDCONF VER:  0.00 -- by ARBOLT"}, {-1.125, "VELDCONF VER: -1.13 -- by ARBOLT"},
      {2.675, "VELDCONF VER:  2.68 -- by ARBOLT"},  {123.456, "VELDCONF VER: 123.46 -- by ARBOLT"},
  };
  for (const auto& c : cases) {
    app::App().ProgramVersion = c.Version;
    app::ShowTitleLine();
    std::string shown = c.Shown;
    // The length varies: 123.46 is one character wider than the five columns the other versions
    // fill, which makes that title 33 characters instead of 32.
    EXPECT_EQ(hw->RowText(25).substr(0, shown.size()), shown) << c.Version;
  }
  forms::SetCountry(5);  // a decimal comma in the fields; the version keeps the table's point
  app::App().ProgramVersion = 1.125;
  app::ShowTitleLine();
  EXPECT_EQ(hw->RowText(25).substr(0, 19), "VELDCONF VER:  1.13");
  // The country outlasts the call that sets it, so the test does not end with 5 still in force.
  forms::SetCountry(0);
}

using FirstRun = TableTest;

TEST_F(FirstRun, LoadingNoticeCoversTheCredit) {
  app::StartUp();
  EXPECT_EQ(hw->RowText(25).substr(0, 57),
            "VELDCONF            -- Loading...                        ")
      << "no version is known before the first run has made the version table";
  // Column 21 holds the first dash of the notice, just after the blank version.
  EXPECT_EQ(hw->At(21, 25).Attr, 0x74);
}

}  // namespace
