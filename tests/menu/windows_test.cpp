// The window stack and framed windows, cell by cell.
#include <gtest/gtest.h>

#include <vector>

#include "menu/utility.h"
#include "screen/colors.h"
#include "screen/console_ops.h"
#include "screen/frames.h"
#include "screen/screen_state.h"
#include "screen/video.h"
#include "screen/window_stack.h"
#include "test_support.h"

namespace {

// Checks, cell by cell, that saved screen regions come back exactly and that frames, shadows and
// titles land on the expected cells. PushWindow saves a rectangle, OpenWindow draws over it and
// PopWindow puts the newest saved one back, so pushes and pops have to pair in reverse order. A
// test compares a copy of the video cells taken before with one taken after, or reads single cells
// through the headless console. Columns and rows count from 1 on a screen of 80 by 25.
class Windows : public HeadlessTest {
 protected:
  // A screen where every cell differs, so a misplaced restore shows.
  void FillPattern() {
    for (int row = 1; row <= 25; ++row) {
      for (int col = 1; col <= 80; ++col) {
        // PutText takes the row before the column, the other way round from At. Cell (1,1) gets
        // '#' with attribute 8 and cell (2,1) '$' with 15.
        screen::PutText(std::string(1, static_cast<char>('!' + (col + row) % 90)), row, col,
                        static_cast<uint8_t>((col * 7 + row) & 0x7F));
      }
    }
  }
  std::vector<platform::Cell> Snapshot() {
    platform::Cell* v = platform::TheConsole().Video();
    return std::vector<platform::Cell>(v, v + 80 * 25);
  }
};

TEST_F(Windows, NestedOverlappingPushesRestoreExactly) {
  FillPattern();
  auto original = Snapshot();
  // The window ends at column 40 and row 15, and its shadow adds two columns and one row, hence 42
  // and 16.
  screen::PushWindow(5, 5, 42, 16);  // the box and its shadow
  screen::SetColors(15, 1, 0, 7);
  screen::OpenWindow(5, 5, 40, 15, 130, "one");
  auto afterFirst = Snapshot();
  screen::PushWindow(30, 10, 70, 20);
  screen::OpenWindow(30, 10, 70, 20, 0x22, "two");
  // The two regions overlap at columns 30 to 42, rows 10 to 16, so this pop has to bring back the
  // first window there, not the pattern.
  screen::PopWindow();
  EXPECT_EQ(Snapshot(), afterFirst);
  screen::PopWindow();
  EXPECT_EQ(Snapshot(), original);
  EXPECT_EQ(screen::WindowStackDepth(), 0u);
}

TEST_F(Windows, SavesTheTextWindowForAny255AndOneCell) {
  FillPattern();
  auto original = Snapshot();
  screen::SetTextWindow(10, 3, 20, 6);
  // 255 as the first argument means the current text window, here 10,3 to 20,6, in place of the
  // coordinates given.
  screen::PushWindow(255, 1, 1, 1);
  const screen::SavedRegion& top = screen::Screen().WindowStack.back();
  EXPECT_EQ((std::vector<int>{top.X1, top.Y1, top.X2, top.Y2}), (std::vector<int>{10, 3, 20, 6}));
  // The text window changes before the pops, so the restore has to go by the saved bounds.
  screen::SetTextWindow(1, 1, 80, 25);
  screen::PushWindow(7, 7, 7, 7);
  // One cell is two bytes, character and attribute.
  EXPECT_EQ(screen::Screen().WindowStack.back().Size, 2);
  screen::PutText("#", 7, 7, 0x4F);
  screen::PutText(std::string(11, '#'), 4, 10, 0x4F);
  screen::PopWindow();
  screen::PopWindow();
  auto now = Snapshot();
  for (size_t i = 0; i < now.size(); ++i) {
    EXPECT_EQ(now[i], original[i]) << "cell " << i % 80 + 1 << "," << i / 80 + 1;
  }
}

TEST_F(Windows, PopOnEmptyStackIsFatal218AndLeavesTheScreen) {
  screen::Say(1, 20, "untouched");
  EXPECT_EQ(ExitCodeOf([] { screen::PopWindow(); }), 218);
  EXPECT_EQ(hw->RowText(4).substr(0, 30), "Empty Window Stack [PopWindow]");
  EXPECT_EQ(hw->Text(1, 20, 9), "untouched");
}

TEST_F(Windows, SaveAndRestoreScreen) {
  FillPattern();
  auto original = Snapshot();
  {
    menu::SavedScreen screen;
    menu::DrawBackdrop();
    screen.Restore();
    EXPECT_EQ(Snapshot(), original);
    // The scope ends after this second drawing; if it restored again, the backdrop would vanish
    // and the check below would fail.
    menu::DrawBackdrop();
  }
  EXPECT_NE(Snapshot(), original) << "a restored screen is not restored again";
  EXPECT_EQ(screen::WindowStackDepth(), 0u);
  FillPattern();
  {
    menu::SavedScreen screen;
    menu::DrawBackdrop();
  }
  EXPECT_EQ(Snapshot(), original) << "the end of the scope restores the screen";
  EXPECT_EQ(screen::WindowStackDepth(), 0u);
}

TEST_F(Windows, FrameWithShadowAndTitle) {
  screen::SetColors(15, 4, 15, 4);
  // 130 is 0x82: 0x80 for the shadow and 2 for double lines. Colours 15 on 4 give the attribute 4
  // * 16 + 15 = 0x4F.
  screen::OpenWindow(4, 7, 75, 15, 130, screen::FramedTitle("TITLE"));
  // Double lines in white on red.
  EXPECT_EQ(hw->At(4, 7).Char, 0xC9);
  EXPECT_EQ(hw->At(75, 7).Char, 0xBB);
  EXPECT_EQ(hw->At(4, 15).Char, 0xC8);
  EXPECT_EQ(hw->At(75, 15).Char, 0xBC);
  EXPECT_EQ(hw->At(5, 15).Char, 0xCD);
  EXPECT_EQ(hw->At(4, 10).Char, 0xBA);
  EXPECT_EQ(hw->At(4, 7).Attr, 0x4F);
  EXPECT_EQ(hw->At(40, 11).Char, ' ');
  EXPECT_EQ(hw->At(40, 11).Attr, 0x4F);
  // Shadow: columns 76-77 of rows 8-16 and columns 6-77 of row 16, dark grey on black.
  for (int row = 8; row <= 16; ++row) {
    EXPECT_EQ(hw->At(76, row).Attr, 0x08) << row;
    EXPECT_EQ(hw->At(77, row).Attr, 0x08) << row;
    EXPECT_EQ(hw->At(78, row).Attr, 0x07) << row;
  }
  EXPECT_EQ(hw->At(76, 7).Attr, 0x07);
  EXPECT_EQ(hw->At(5, 16).Attr, 0x07);
  EXPECT_EQ(hw->At(6, 16).Attr, 0x08);
  EXPECT_EQ(hw->At(77, 16).Attr, 0x08);
  // The title is centred on the top line: 9 characters in 71 columns.
  int start = 4 + 1 + (75 - 4 - 9) / 2;
  // With these numbers start is 5 + 62 / 2 = 36.
  EXPECT_EQ(hw->Text(start, 7, 9), "\xB5 TITLE \xC6");
  EXPECT_EQ(hw->CursorCol(), 0) << "the cursor goes back where it was";
}

TEST_F(Windows, ShadowAtTheScreenEdges) {
  screen::SetColors(15, 1, 0, 7);
  // The shadow would take columns 80 and 81; column 80 alone is on the screen.
  screen::OpenWindow(60, 5, 79, 10, 0x82, "");
  EXPECT_EQ(hw->At(80, 6).Attr, 0x08) << "one shadow column at column 79";
  EXPECT_EQ(hw->At(62, 11).Attr, 0x08);
  EXPECT_EQ(hw->At(80, 11).Attr, 0x08);

  Start();
  screen::SetColors(15, 1, 0, 7);
  screen::OpenWindow(61, 5, 80, 10, 0x82, "");
  EXPECT_EQ(hw->At(1, 6).Attr, 0x07) << "no right shadow at column 80, nothing wraps";
  EXPECT_EQ(hw->At(63, 11).Attr, 0x08);
  EXPECT_EQ(hw->At(80, 11).Attr, 0x08) << "the bottom shadow runs to column 80";

  Start();
  screen::SetColors(15, 1, 0, 7);
  screen::OpenWindow(10, 20, 30, 25, 0x82, "");
  EXPECT_EQ(hw->At(31, 25).Attr, 0x08);
  EXPECT_EQ(hw->At(12, 1).Attr, 0x07) << "no bottom shadow below the last row";
}

// What a double frame without a shadow puts in the cell (col, row) of the rectangle.
uint8_t DoubleFrameChar(int x1, int y1, int x2, int y2, int col, int row) {
  bool top = row == y1, bottom = row == y2, left = col == x1, right = col == x2;
  // Corners come before edges, since a corner cell is on two edges. The bounds are those of the
  // whole window, not clipped ones: for columns 70 to 90 no cell on the screen is the right edge,
  // so column 80 shows a horizontal line or a blank.
  if (top && left) return 0xC9;
  if (top && right) return 0xBB;
  if (bottom && left) return 0xC8;
  if (bottom && right) return 0xBC;
  if (top || bottom) return 0xCD;
  if (left || right) return 0xBA;
  return ' ';
}

TEST_F(Windows, AWindowPartlyOffTheScreenIsDrawnWhereItIsOnIt) {
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
  } cases[] = {
      {"off the right", 70, 5, 90, 10},          {"off the bottom", 10, 20, 30, 30},
      {"off the top and left", -3, 0, 12, 6},    {"larger than the screen", 0, 0, 81, 26},
      {"wholly off the screen", 90, 30, 95, 35},
  };
  for (uint8_t style : {0x02, 0x42}) {  // plain, and exploding
    for (const Case& c : cases) {
      Start();
      FillPattern();
      std::vector<platform::Cell> before = Snapshot();
      screen::SetColors(15, 4, 15, 4);
      screen::OpenWindow(c.x1, c.y1, c.x2, c.y2, style, "");
      for (int row = 1; row <= 25; ++row) {
        for (int col = 1; col <= 80; ++col) {
          bool inside = col >= c.x1 && col <= c.x2 && row >= c.y1 && row <= c.y2;
          // Outside the window the old pattern must still be there. Row 5, column 80 is index 4 *
          // 80 + 79 = 399.
          platform::Cell expected = before[static_cast<size_t>((row - 1) * 80 + col - 1)];
          if (inside) expected = {DoubleFrameChar(c.x1, c.y1, c.x2, c.y2, col, row), 0x4F};
          ASSERT_EQ(hw->At(col, row), expected)
              << c.name << ", style " << int(style) << ": cell " << col << "," << row;
        }
      }
    }
  }
}

TEST_F(Windows, AWindowTurnedInsideOutDrawsNothing) {
  FillPattern();
  std::vector<platform::Cell> before = Snapshot();
  screen::OpenWindow(40, 5, 30, 10, 130, "T");
  screen::OpenWindow(10, 12, 30, 8, 130, "T");
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(Windows, StyleFallbacksAndBevels) {
  screen::SetColors(7, 0, 0, 7);  // black background: no bevel
  screen::OpenWindow(2, 2, 10, 6, 0x22, "");
  auto raisedOnBlack = Snapshot();
  Start();
  screen::SetColors(7, 0, 0, 7);
  screen::OpenWindow(2, 2, 10, 6, 2, "");
  EXPECT_EQ(Snapshot(), raisedOnBlack);

  Start();
  screen::SetColors(7, 1, 0, 7);
  screen::OpenWindow(2, 2, 10, 6, 0x17, "");  // line set 7 means style 1: single lines only
  EXPECT_EQ(hw->At(2, 2).Char, 0xDA);
  // This 0x17 is colour 7 on 1, not the style number, which happens to be equal.
  EXPECT_EQ(hw->At(2, 2).Attr, 0x17);
  EXPECT_EQ(hw->At(11, 3).Attr, 0x07) << "no shadow";

  Start();
  screen::SetColors(7, 1, 0, 7);
  screen::OpenWindow(2, 2, 10, 6, 0x20 | 1,
                     "");  // raised: light top and left, dark bottom and right
  // Colour 7 on 1 is drawn as 9 on 1 on the light sides and as 0 on 1 on the dark ones.
  EXPECT_EQ(hw->At(5, 2).Attr, 0x19);
  EXPECT_EQ(hw->At(2, 4).Attr, 0x19);
  EXPECT_EQ(hw->At(5, 6).Attr, 0x10);
  EXPECT_EQ(hw->At(10, 4).Attr, 0x10);
  EXPECT_EQ(hw->At(10, 2).Attr, 0x10) << "the top-right corner is a second stroke";

  Start();
  screen::SetColors(7, 1, 0, 7);
  screen::PutText("zz", 4, 5, 0x07);
  screen::OpenWindow(2, 2, 10, 6, 0, "T");
  EXPECT_EQ(hw->At(2, 2).Char, ' ') << "style 0 draws no lines";
  EXPECT_EQ(hw->At(5, 4).Char, ' ') << "but clears the rectangle";
  // Centred at 2 + 1 + (10 - 2 - 1) / 2 = 6, with the half dropped.
  EXPECT_EQ(hw->At(6, 2).Char, 'T');
}

TEST_F(Windows, LongTitlesAreCut) {
  screen::SetColors(7, 1, 0, 7);
  screen::OpenWindow(10, 5, 20, 8, 2, "ABCDEFGHIJKLMNOP");
  // Ten characters from column 11 end on column 20, so the title covers the corner.
  EXPECT_EQ(hw->Text(11, 5, 10), "ABCDEFGHIJ");
  EXPECT_EQ(hw->At(21, 5).Char, ' ');
  EXPECT_EQ(hw->At(20, 5).Char, 'J') << "cut to X2 - X1 characters, from X1 + 1";
}

TEST_F(Windows, ExplodeGrowsInAboutTenFramesAndPutsTheCursorBack) {
  screen::SetColors(15, 1, 0, 7);
  screen::GotoXY(33, 22);
  uint32_t before = hw->Millis();
  // 0xC2 is 0x82 plus the explode bit 0x40; the virtual time it takes, divided by the delay of one
  // frame, counts the frames.
  screen::OpenWindow(10, 5, 70, 20, 0xC2, "E");
  unsigned frames = (hw->Millis() - before) / screen::Screen().Frames.ExplodeDelay;
  EXPECT_GE(frames, 9u);
  EXPECT_LE(frames, 11u);
  EXPECT_EQ(screen::WhereX(), 33);
  EXPECT_EQ(screen::WhereY(), 22);
  EXPECT_EQ(hw->At(10, 5).Char, 0xC9);

  before = hw->Millis();
  screen::OpenWindow(10, 5, 70, 20, 0x82, "E");
  EXPECT_EQ(hw->Millis(), before) << "without the explode bit the window opens at once";
}

}  // namespace
