// Colours, direct output and the console on the headless screen.
#include <gtest/gtest.h>

#include "errors/errors.h"
#include "screen/colors.h"
#include "screen/console_ops.h"
#include "screen/cursor.h"
#include "screen/display.h"
#include "screen/screen_state.h"
#include "screen/video.h"
#include "test_support.h"

namespace {

using ScreenOutput = HeadlessTest;

TEST_F(ScreenOutput, MakeAttrAndSetColors) {
  // An attribute is blink, then three bits of background, then four of foreground. Background 15
  // keeps 15 & 7 = 7, so 4 on 15 gives 0x74. Foreground 20 is 16 + 4: the 16 becomes the blink bit
  // 0x80, which with background 1 gives 0x80 + 0x10 + 0x04 = 0x94.
  struct Case {
    int normFg, normBg, enhFg, enhBg;
    uint8_t normal, enhanced;
  } cases[] = {
      {4, 15, 4, 15, 0x74, 0x74},  // a background keeps three bits: 15 is light grey
      {20, 1, 0, 0, 0x94, 0x00},   // 16 and up blink
      {7, 0, 0, 7, 0x07, 0x70},
      {15, 4, 14, 2, 0x4F, 0x2E},
  };
  for (const Case& c : cases) {
    screen::SetColors(c.normFg, c.normBg, c.enhFg, c.enhBg);
    EXPECT_EQ(screen::Screen().NormalAttr, c.normal) << Hex(c.normal);
    EXPECT_EQ(screen::Screen().EnhancedAttr, c.enhanced) << Hex(c.enhanced);
    EXPECT_EQ(screen::Screen().ConsoleAttr, c.normal)
        << "the console colour follows the normal one";
  }
  screen::SetColors(7, 0, 0, 7);
  int a, b, c, d;
  screen::GetColors(a, b, c, d);
  EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{7, 0, 0, 7}));
}

TEST_F(ScreenOutput, PushAndPopRestoreAllFourAttributes) {
  screen::SetColors(1, 2, 3, 4);
  screen::SetActiveFieldColors(14, 1);
  // Changes the console colour alone, so that it differs from the normal one and a pop that merely
  // copied the normal colour back would be found out.
  screen::SetTextColor(12);
  // A copy of the whole state, which the calls below cannot touch.
  screen::ScreenState before = screen::Screen();
  screen::PushColors();
  screen::SetColors(15, 4, 15, 4);
  screen::SetActiveFieldColors(0, 7);
  screen::SetTextBackground(6);
  screen::PopColors();
  EXPECT_EQ(screen::Screen().NormalAttr, before.NormalAttr);
  EXPECT_EQ(screen::Screen().EnhancedAttr, before.EnhancedAttr);
  EXPECT_EQ(screen::Screen().ActiveFieldAttr, before.ActiveFieldAttr);
  EXPECT_EQ(screen::Screen().ConsoleAttr, before.ConsoleAttr);
}

TEST_F(ScreenOutput, PopOnAnEmptyStackIsFatal228) {
  EXPECT_EQ(ExitCodeOf([] { screen::PopColors(); }), 228);
  // The eight spaces show that the rest of the row is blanked behind the text.
  EXPECT_EQ(hw->RowText(3).substr(0, 52),
            "Error # 228 (Unbalanced Push/Pop operation )" + std::string(8, ' '));
  EXPECT_EQ(hw->RowText(4).substr(0, 30), "Empty Colors Stack [PopColors]");
}

TEST_F(ScreenOutput, SayWritesInNormalColourAndMovesTheCursor) {
  screen::SetColors(4, 15, 0, 7);
  screen::Say(10, 0, "abc");  // row 0 is row 1
  EXPECT_EQ(hw->Text(10, 1, 3), "abc");
  EXPECT_EQ(hw->At(10, 1).Attr, 0x74);
  // Three characters from column 10 leave the cursor at 10 + 3 = 13.
  EXPECT_EQ(screen::WhereX(), 13);
  EXPECT_EQ(screen::WhereY(), 1);

  screen::Say(5, 7, "");
  EXPECT_EQ(screen::WhereX(), 5) << "an empty text leaves the cursor at the position";
  EXPECT_EQ(screen::WhereY(), 7);
}

TEST_F(ScreenOutput, SayWrapsIntoTheNextRowAndStopsAtTheLastCell) {
  // Columns 78 to 80 take "wxy", and the 'z' goes to column 1 of row 4.
  screen::Say(78, 3, "wxyz");
  EXPECT_EQ(hw->Text(78, 3, 3), "wxy");
  EXPECT_EQ(hw->At(1, 4).Char, 'z');

  screen::Say(79, 25, "12345");  // past the last cell of the screen: clipped, nothing else touched
  EXPECT_EQ(hw->Text(79, 25, 2), "12");
  // Row 26 is below the screen, so nothing may be written.
  screen::PutText("QQQ", 26, 1, 0x07);
  // 500 cells are asked for from the last cell on; only that one exists, and the cell before it
  // keeps its colour.
  screen::PutAttr(500, 25, 80, 0x4E);
  EXPECT_EQ(hw->At(80, 25).Attr, 0x4E);
  EXPECT_EQ(hw->At(79, 25).Attr, 0x07);
}

TEST_F(ScreenOutput, ClearToEolAndChangeAttr) {
  screen::Say(1, 25, std::string(80, 'x'));
  screen::SetColors(9, 15, 9, 15);
  // The cleared cells take the normal colour too: 9 on 15 is 0x79, again with three bits of
  // background.
  screen::ClearToEol(1, 25);
  EXPECT_EQ(hw->RowText(25), std::string(80, ' '));
  EXPECT_EQ(hw->At(80, 25).Attr, 0x79);
  EXPECT_EQ(screen::WhereX(), 1);

  screen::Say(1, 2, "keep");
  // Two cells from column 2 change colour and keep their characters. Background 9 keeps 9 & 7 = 1,
  // so with the blink bit and foreground 14 the result is 0x80 + 0x10 + 0x0E = 0x9E; column 4
  // stays at 0x79.
  screen::ChangeAttr(2, 2, 2, 0x8E, 9);  // the blink bit passes, the background keeps three bits
  EXPECT_EQ(hw->Text(1, 2, 4), "keep");
  EXPECT_EQ(hw->At(2, 2).Attr, 0x9E);
  EXPECT_EQ(hw->At(4, 2).Attr, 0x79);

  screen::ChangeAttr(3, 0, 1, 4, 1);  // row 0 is row 1, as for Say
  EXPECT_EQ(hw->At(3, 1).Attr, 0x14);
  EXPECT_EQ(hw->At(2, 1).Attr, 0x07);
}

TEST_F(ScreenOutput, CoordinatesFollowTheTextWindow) {
  // Window cell 2, 2 is screen cell 11 + 2 - 1 = 12, 6 + 2 - 1 = 7.
  screen::SetTextWindow(11, 6, 30, 9);
  screen::SetColors(7, 1, 0, 7);
  screen::Say(2, 2, "in");
  EXPECT_EQ(hw->Text(12, 7, 2), "in");
  screen::ClearToEol(1, 3);  // to the right edge of the window only
  EXPECT_EQ(hw->At(30, 8).Attr, 0x17);
  EXPECT_EQ(hw->At(31, 8).Attr, 0x07);

  // Clearing the window uses the console colour, not the normal one set above: 14 on 1 is 0x1E.
  // Column 31 lies outside and must not change.
  screen::SetTextColor(14);
  screen::SetTextBackground(1);
  screen::ClearTextWindow();
  EXPECT_EQ(hw->At(11, 6).Attr, 0x1E);
  EXPECT_EQ(hw->At(30, 9).Attr, 0x1E);
  EXPECT_EQ(hw->At(31, 9).Attr, 0x07);
  EXPECT_EQ(screen::WhereX(), 1);
  EXPECT_EQ(screen::WhereY(), 1);
}

TEST_F(ScreenOutput, WriteTextUsesTheConsoleColourAndHandlesLineEnds) {
  screen::SetTextColor(4);
  screen::SetTextBackground(15);
  // Text in the last row must stay there: the screen may not scroll as long as no line end
  // follows.
  screen::GotoXY(1, 25);
  screen::WriteText("ok");
  EXPECT_EQ(hw->Text(1, 25, 2), "ok");
  EXPECT_EQ(hw->At(1, 25).Attr, 0x74);
  screen::GotoXY(3, 3);
  // The carriage return and line feed lead to column 1 of row 4, and the bell character sounds
  // without being drawn.
  screen::WriteText("a\r\nb\a");
  EXPECT_EQ(hw->At(3, 3).Char, 'a');
  EXPECT_EQ(hw->At(1, 4).Char, 'b');
  EXPECT_EQ(hw->BellCount(), 1);
}

TEST(ScreenRows, FromTheBiosByte) {
  // The BIOS keeps the number of the last row, so 42 means 43 rows. Values that would give fewer
  // than 25, such as 0 or 23, are taken as 25.
  struct Case {
    uint8_t byte;
    int rows;
  } cases[] = {{0, 25}, {23, 25}, {24, 25}, {42, 43}, {49, 50}};
  for (const Case& c : cases)
    EXPECT_EQ(screen::ScreenRowsFromBiosByte(c.byte), c.rows) << int(c.byte);
}

TEST_F(ScreenOutput, DisplayFactsForColourAndMonochrome) {
  EXPECT_TRUE(screen::ColorDisplay());
  EXPECT_EQ(screen::Screen().NormalCursor, 0x0607);
  Start({.Rows = 43, .Color = false});
  EXPECT_FALSE(screen::ColorDisplay());
  EXPECT_EQ(screen::ScreenRows(), 43);
  EXPECT_EQ(screen::Screen().NormalCursor, 0x0C0D);
  EXPECT_EQ(screen::Screen().BigCursor, 0x070D);
}

// A monochrome display shows the colour underline as no cursor at all: a shape noted to be
// set again later is taken as the monochrome underline there, and only that shape.
TEST_F(ScreenOutput, ANotedColourUnderlineIsTheMonochromeOneOnlyOnAMonochromeDisplay) {
  // Mode 7 is monochrome text and mode 3 is colour text. Only 0x0607 in mode 7 is changed; the
  // monochrome underline is not translated back in mode 3.
  struct Case {
    uint8_t Mode;
    uint16_t Shape, Shown;
  } cases[] = {{7, 0x0607, 0x0C0D}, {7, 0x0C0D, 0x0C0D}, {7, 0x0407, 0x0407},
               {7, 0x2020, 0x2020}, {3, 0x0607, 0x0607}, {3, 0x0C0D, 0x0C0D}};
  for (const Case& c : cases) {
    EXPECT_EQ(screen::ShapeShownIn(c.Mode, c.Shape), c.Shown)
        << "mode " << int(c.Mode) << " shape " << Hex(c.Shape);
  }
}

}  // namespace
