// The screen writer's bytes on a made-up terminal whose sequences read as words, so each
// expectation shows what went out: {M r,c} a cursor address, {A xx} a whole attribute.
#include "platform/console/terminal_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using platform::Cell;
using platform::CursorLook;
using platform::kScreenColumns;

namespace {

// Two digits at least, so 0x07 reads as 07 and the names in the expected strings keep one width.
// For the values passed here, 0 to 255, the text is two characters and fits the buffer with room
// to spare.
std::string HexOf(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

// AnsiMoves, AnsiRepeat, Erase, CursorBlock and CursorUnderline are not set here. A test that
// needs one sets it on its own copy and calls Start again, so the plain expectations hold absolute
// addresses, newlines and carriage returns but no relative column moves.
platform::OutputCaps FakeCaps() {
  platform::OutputCaps caps;
  caps.Move = [](int row, int col) {
    return "{M " + std::to_string(row) + "," + std::to_string(col) + "}";
  };
  caps.Clear = "{CLEAR}";
  caps.BackColorErase = true;
  for (int a = 0; a < 256; ++a) caps.SetAttr[a] = "{A " + HexOf(a) + "}";
  // Sixteen foregrounds but eight backgrounds, as in a PC attribute: the low four bits are the
  // text colour and bits 4 to 6 the background. 0x1F is therefore foreground {F0F} on background
  // {B01}.
  for (int f = 0; f < 16; ++f) caps.Foreground[f] = "{F" + HexOf(f) + "}";
  for (int b = 0; b < 8; ++b) caps.Background[b] = "{B" + HexOf(b) + "}";
  caps.CursorHidden = "{HIDE}";
  caps.CursorNormal = "{SHOW}";
  caps.CursorVeryVisible = "{BIG}";
  caps.EnterLineDrawing = "{SO}";
  caps.LeaveLineDrawing = "{SI}";
  return caps;
}

// Holds a writer and the 80 by 25 cells it is to show. A test changes cells through At and calls
// Update, which returns what the writer sends to get from its last state to the new one. The
// writer remembers cells, colours and cursor between calls, so the order of updates within a test
// matters and an expectation holds only after the ones before it.
class ScreenWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(FakeCaps(), platform::MakeGlyphs(true, "")); }
  // Replaces the writer and so drops all it remembered. A test that changes capabilities or glyphs
  // must call it again, since the writer got its own at construction.
  void Start(platform::OutputCaps caps, platform::GlyphSet glyphs) {
    writer = std::make_unique<platform::ScreenWriter>(std::move(caps), std::move(glyphs));
    writer->Resize(25, 25, 80);
    std::string out;
    // The bytes of the clear go to a local string and are discarded. The writer now takes the
    // screen as blank in 0x07 with the cursor at the top left, which is why a first update can
    // write at (0, 0) without an address.
    writer->Clear(out);
    // Must match what the clear left behind. With another character or attribute here the first
    // update would repaint the whole screen and the short expectations would fail.
    cells.assign(80 * 25, Cell{' ', 0x07});
  }
  // Column first, then row, the reverse of the {M r,c} in the expected bytes: At(20, 7) is
  // addressed as {M 7,20}. Nothing checks the range, so both must lie on the screen.
  Cell& At(int col0, int row0) { return cells[static_cast<size_t>(row0 * kScreenColumns + col0)]; }
  // The bytes of one update with the cursor at (col0, row0).
  std::string Update(int col0, int row0, CursorLook look = CursorLook::Normal) {
    // A fresh string for each call, so the result holds the bytes of this update alone.
    std::string out;
    writer->Update(cells.data(), col0, row0, look, out);
    return out;
  }

  std::unique_ptr<platform::ScreenWriter> writer;
  std::vector<Cell> cells;
};

// No attribute is sent for x because 0x07 is still the current one after the clear. Writing x at
// column 10 also takes the terminal's cursor to column 11, where the update wants it, so no
// address follows.
TEST_F(ScreenWriterTest, TypedCharacterAtTheCursorIsTheCharacterAlone) {
  EXPECT_EQ(Update(10, 5), "{M 5,10}{SHOW}");
  At(10, 5) = Cell{'x', 0x07};
  EXPECT_EQ(Update(11, 5), "x") << "one cell changed where the cursor was, cursor one on";
  At(11, 5) = Cell{'y', 0x07};
  At(12, 5) = Cell{'z', 0x07};
  EXPECT_EQ(Update(13, 5), "yz");
  EXPECT_EQ(Update(13, 5), "") << "nothing changed, nothing sent";
}

// The attribute outlives the update: 0x1E is still set when r comes in 0x1F. Both have background
// 1, so the foreground sequence is enough.
TEST_F(ScreenWriterTest, OneCellElsewhereMovesThereAndBack) {
  Update(0, 0);
  At(20, 7) = Cell{'q', 0x1E};
  EXPECT_EQ(Update(0, 0), "{M 7,20}{A 1E}q{M 0,0}");
  At(21, 7) = Cell{'r', 0x1F};
  EXPECT_EQ(Update(0, 0), "{M 7,21}{F0F}r{M 0,0}") << "only the foreground changed";
}

// The a is already on the screen from the first update, so the gap between b and c holds a
// character that must be sent again as it is. Writing c at column 5 leaves the cursor at 6, as
// asked.
TEST_F(ScreenWriterTest, ShortGapIsRewrittenRatherThanAddressed) {
  At(3, 2) = Cell{'a', 0x07};
  Update(0, 0);
  At(0, 2) = Cell{'b', 0x07};
  At(5, 2) = Cell{'c', 0x07};
  // After b the cursor is at column 1: the gap " a " costs 4 bytes, an address 8.
  EXPECT_EQ(Update(6, 2), "{M 2,0}b  a c");
}

// The glyph is written once and then repeated, so a run of 80 asks for 79 repeats and the ten
// dashes below for 9. The shade is one cell but three bytes in UTF-8, which is why RepeatWide
// decides whether it may be repeated.
TEST_F(ScreenWriterTest, RepeatedRunUsesRepeatWhereTheTerminalHasIt) {
  platform::OutputCaps caps = FakeCaps();
  caps.AnsiRepeat = true;
  caps.RepeatWide = true;
  Start(caps, platform::MakeGlyphs(true, ""));
  for (int col = 0; col < 80; ++col) At(col, 0) = Cell{0xB0, 0x79};
  EXPECT_EQ(Update(0, 1, CursorLook::Hidden), "{A 79}\xE2\x96\x91\x1b[79b{HIDE}{M 1,0}");

  // Inside tmux or screen the repeat serves single-byte characters only.
  caps.RepeatWide = false;
  Start(caps, platform::MakeGlyphs(true, ""));
  for (int col = 0; col < 80; ++col) At(col, 0) = Cell{0xB0, 0x79};
  for (int col = 0; col < 10; ++col) At(col, 1) = Cell{'-', 0x79};
  std::string row;
  for (int i = 0; i < 80; ++i) row += "\xE2\x96\x91";
  // The shade row ends in the last column, so row 1 needs a full address. The dashes end at column
  // 10, from where a newline and a carriage return reach (0, 2).
  EXPECT_EQ(Update(0, 2, CursorLook::Hidden), "{A 79}" + row + "{M 1,0}-\x1b[9b{HIDE}\n\r");

  Start(FakeCaps(), platform::MakeGlyphs(true, ""));
  for (int col = 0; col < 4; ++col) At(col, 0) = Cell{0xB0, 0x79};
  std::string shade;
  for (int i = 0; i < 4; ++i) shade += "\xE2\x96\x91";
  EXPECT_EQ(Update(0, 1, CursorLook::Hidden), "{A 79}" + shade + "{HIDE}\n\r");
}

// Erasing leaves the cursor where it was. After {E 30} at column 10 it must be moved 30 columns on
// before x can go to column 40.
TEST_F(ScreenWriterTest, BlankRunsAreErasedWhereTheBackgroundFillsThem) {
  platform::OutputCaps caps = FakeCaps();
  caps.AnsiMoves = true;
  caps.Erase = [](int count) { return "{E " + std::to_string(count) + "}"; };
  Start(caps, platform::MakeGlyphs(true, ""));
  for (int col = 10; col < 40; ++col) At(col, 3) = Cell{' ', 0x17};
  At(40, 3) = Cell{'x', 0x17};
  EXPECT_EQ(Update(41, 3), "{M 3,10}{B01}{E 30}\x1b[30Cx{SHOW}")
      << "erased, then the cursor moved past the blanks";

  for (int col = 50; col < 80; ++col) At(col, 4) = Cell{' ', 0x17};
  At(50, 5) = Cell{'y', 0x17};
  // From (41, 3) the newline keeps the column, 9 to the right gives column 50, and the erase
  // leaves it there. One more newline is then enough to reach y at (50, 5).
  EXPECT_EQ(Update(51, 5), "\n\x1b[9C{E 30}\ny")
      << "a run to the end of the row leaves the cursor at its start";

  At(0, 6) = Cell{' ', 0x17};
  At(1, 6) = Cell{' ', 0x17};
  At(2, 6) = Cell{'z', 0x17};
  EXPECT_EQ(Update(3, 6), "\n\r  z") << "two blanks cost less than erasing them";

  // Where erasing leaves the terminal's own background, blanks are written.
  caps.BackColorErase = false;
  Start(caps, platform::MakeGlyphs(true, ""));
  // Hides the cursor beforehand, so that the next update holds nothing but the blanks and their
  // colour.
  Update(0, 0, CursorLook::Hidden);
  for (int col = 10; col < 40; ++col) At(col, 3) = Cell{' ', 0x17};
  EXPECT_EQ(Update(40, 3, CursorLook::Hidden), "{M 3,10}{B01}" + std::string(30, ' '));
}

// Cell (0, 4) comes directly after (79, 3), yet it is not written straight on: whether the cursor
// has wrapped by then differs between terminals.
TEST_F(ScreenWriterTest, LastColumnLeavesTheCursorUnknown) {
  Update(0, 0);
  At(79, 3) = Cell{'e', 0x07};
  At(0, 4) = Cell{'f', 0x07};
  EXPECT_EQ(Update(1, 4), "{M 3,79}e{M 4,0}f")
      << "after the last column the terminal's cursor waits to wrap: address it again";
}

TEST_F(ScreenWriterTest, HiddenCursorStillGoesToItsPlace) {
  EXPECT_EQ(Update(10, 5), "{M 5,10}{SHOW}");
  At(20, 7) = Cell{'q', 0x1E};
  EXPECT_EQ(Update(3, 2, CursorLook::Hidden), "{M 7,20}{A 1E}q{HIDE}{M 2,3}")
      << "hidden first, then moved: a screen reader follows the cursor it cannot see";
  EXPECT_EQ(Update(3, 2, CursorLook::Hidden), "") << "already there";
  EXPECT_EQ(Update(4, 2, CursorLook::Normal), "{M 2,4}{SHOW}") << "moved, then shown";
}

// The high byte is the first scan line of the cursor and the low byte the last, as the BIOS takes
// them. 0x0607 covers two lines and is normal, 0x0407 covers four and is big. Bit 0x20 of the high
// byte hides it, so 0x2607 is hidden though its lines are those of 0x0607.
TEST_F(ScreenWriterTest, CursorShapes) {
  struct Case {
    uint16_t Shape;
    const char* Bytes;
  };
  const Case cases[] = {{0x2020, "{HIDE}"}, {0x0607, "{SHOW}"}, {0x0407, "{BIG}"},
                        {0x0C0D, "{SHOW}"}, {0x070D, "{BIG}"},  {0x2607, "{HIDE}"}};
  for (const auto& c : cases) {
    Start(FakeCaps(), platform::MakeGlyphs(true, ""));
    std::string out = Update(0, 0, platform::LookOfShape(c.Shape));
    EXPECT_NE(out.find(c.Bytes), std::string::npos) << "shape " << c.Shape << ": " << out;
  }
  // The last case left the cursor hidden. It has to be shown first, or the next update would have
  // no change to send. Column 80 is one past the last, 79.
  Update(0, 0);
  EXPECT_EQ(Update(80, 0), "{HIDE}") << "a cursor off the screen is not shown";
}

// Once the terminal has shape sequences, the big cursor is {SHOW}{BLOCK} and {BIG} is not used.
// The shape is sent again after the cursor was hidden, even if it is the same as before.
TEST_F(ScreenWriterTest, CursorShapesWhereTheTerminalSetsThem) {
  platform::OutputCaps caps = FakeCaps();
  caps.CursorBlock = "{BLOCK}";
  caps.CursorUnderline = "{UNDERLINE}";
  Start(caps, platform::MakeGlyphs(true, ""));
  EXPECT_EQ(Update(0, 0, CursorLook::Hidden), "{HIDE}");
  EXPECT_FALSE(writer->ShapeSent()) << "a hidden cursor leaves the user's shape as it was";
  EXPECT_EQ(Update(0, 0, CursorLook::Normal), "{SHOW}{UNDERLINE}") << "overwrite's small cursor";
  EXPECT_TRUE(writer->ShapeSent()) << "the user's shape must be given back at the end";
  EXPECT_EQ(Update(0, 0, CursorLook::VeryVisible), "{SHOW}{BLOCK}") << "insert mode's big cursor";
  EXPECT_EQ(Update(0, 0, CursorLook::Hidden), "{HIDE}");
  EXPECT_EQ(Update(0, 0, CursorLook::VeryVisible), "{SHOW}{BLOCK}");
}

// 0x40 is black on red. A blank shows its background alone, so the two colours change places and
// the cell goes out as a space in 0x04, with black behind it.
TEST_F(ScreenWriterTest, BlocksWithoutAGlyphAreBlanksInTheirForegroundColour) {
  // A selected button's shadow: half blocks black on the box's red.
  Start(FakeCaps(), platform::MakeGlyphs(false, ""));
  At(0, 0) = Cell{'Y', 0xE2};
  At(1, 0) = Cell{0xDC, 0x40};
  At(2, 0) = Cell{0xDF, 0x40};
  EXPECT_EQ(Update(3, 0), "{A E2}Y{A 04}  {SHOW}");
}

// The string holds pairs, as terminfo's acsc does: the line-drawing letter, then the byte to send
// for it. The set is entered once for both cells and must be left before T, which would otherwise
// come out as a line piece.
TEST_F(ScreenWriterTest, LineDrawingSetIsEnteredAndLeft) {
  Start(FakeCaps(), platform::MakeGlyphs(false, "llqq"));
  At(0, 0) = Cell{0xC9, 0x07};
  At(1, 0) = Cell{0xCD, 0x07};
  At(2, 0) = Cell{'T', 0x07};
  EXPECT_EQ(Update(3, 0), "{SO}lq{SI}T{SHOW}");
}

// After Forget nothing counts as known: the attribute, the cursor's place and its look are sent
// again along with all 2000 cells. Each row after the first is addressed anew because the one
// before it ended in the last column.
TEST_F(ScreenWriterTest, ForgetRepaintsEveryCell) {
  Update(0, 0);
  writer->Forget();
  std::string expected = "{M 0,0}{A 07}";
  for (int row = 0; row < 25; ++row) {
    if (row > 0) expected += "{M " + std::to_string(row) + ",0}";
    expected += std::string(80, ' ');
  }
  EXPECT_EQ(Update(0, 0), expected + "{M 0,0}{SHOW}");
}

}  // namespace
