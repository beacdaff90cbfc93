// Message boxes with buttons, their layout, answers, placement and timeouts.
#include <gtest/gtest.h>

#include <functional>

#include "dialogs/box_settings.h"
#include "dialogs/dialog_state.h"
#include "message_box_support.h"
#include "screen/console_ops.h"
#include "screen/input_events.h"
#include "screen/mouse_zones.h"

namespace {

// The leading semicolon makes an empty first line, and the CENTERTEXT directive is taken out
// before the text is shown.
const char kExitQuestion[] = ";Are you sure you want to exit?CENTERTEXT";

// The question is 30 characters; with a blank on each side and the frame that makes 34, centred on
// 80 columns from column 24 to 57. The look is taken while the box waits, since Enter closes it
// and takes its cells away.
TEST_F(MessageBoxTest, ExitConfirmationLayout) {
  LookFirst();
  hw->PushKey(13);
  ASSERT_EQ(dialogs::MessageBox(kExitQuestion, "BUTTONS=YES NO"), 'Y');
  // Frame: columns 24 to 57, rows 17 to 23, white on red.
  EXPECT_EQ(Seen(24, 17).Char, 0xC9);
  EXPECT_EQ(Seen(57, 17).Char, 0xBB);
  EXPECT_EQ(Seen(24, 23).Char, 0xC8);
  EXPECT_EQ(Seen(57, 23).Char, 0xBC);
  EXPECT_EQ(Hex(Seen(24, 20).Attr), "0x4F");
  // The title with its two end characters is 14 wide, so it starts at 24 + (34 - 14) / 2 = 34.
  EXPECT_EQ(SeenText(34, 17, 14), "\xB5 IMPORTANT! \xC6");
  EXPECT_EQ(SeenText(25, 18, 32), std::string(32, ' ')) << "row 18 stays blank";
  EXPECT_EQ(SeenText(25, 19, 32), " Are you sure you want to exit? ");
  EXPECT_EQ(Hex(Seen(26, 19).Attr), "0x4F");
  // The bar: YES selected (yellow on green) with its shadow, NO white on red.
  EXPECT_EQ(SeenText(34, 21, 11), " YES \xDC  NO ");
  for (int col = 34; col <= 38; ++col) EXPECT_EQ(Hex(Seen(col, 21).Attr), "0x2E") << col;
  EXPECT_EQ(Hex(Seen(39, 21).Attr), "0x40") << "shadow beside the face: black on red";
  // The shadow beside the face is a lower half block; the row below holds upper half blocks moved
  // one column right, columns 35 to 39 for a face at 34 to 38.
  EXPECT_EQ(SeenText(34, 22, 7), " \xDF\xDF\xDF\xDF\xDF ");
  EXPECT_EQ(Hex(Seen(35, 22).Attr), "0x40");
  for (int col = 41; col <= 44; ++col) EXPECT_EQ(Hex(Seen(col, 21).Attr), "0x4F") << col;
  // The frame's shadow.
  EXPECT_EQ(Hex(Seen(58, 18).Attr), "0x08");
  EXPECT_EQ(Hex(Seen(26, 24).Attr), "0x08");
  EXPECT_EQ(Seen(25, 24).Char, 176) << "the bottom shadow starts two columns in";
}

TEST_F(MessageBoxTest, MonochromeButtonsAreFlat) {
  platform::HeadlessOptions mono;
  mono.Color = false;
  Restart(mono);
  LookFirst();
  hw->PushKey(13);
  ASSERT_EQ(dialogs::MessageBox(kExitQuestion, "BUTTONS=YES NO"), 'Y');
  // Labels without room for a shadow: an 11-character bar, centred from column 35.
  EXPECT_EQ(SeenText(34, 21, 12), "  YES   NO  ");
  EXPECT_EQ(Hex(Seen(35, 21).Attr), "0x2E") << "YES selected";
  EXPECT_EQ(Hex(Seen(40, 21).Attr), "0x4F") << "no shadow beside the face";
  EXPECT_EQ(SeenText(34, 22, 12), std::string(12, ' ')) << "no shadow under the face";
}

// One scripted way to answer a box. The script fills the console's input before the box opens, and
// expected is the byte MessageBox returns: a button's first letter, or 27 for Esc.
struct Answer {
  const char* name;
  std::function<void(platform::HeadlessConsole&)> script;
  uint8_t expected;
};

void Key(platform::HeadlessConsole& hw, uint8_t c) {
  hw.PushKey(c);
}
void Ext(platform::HeadlessConsole& hw, uint8_t scan) {
  hw.PushExtended(scan);
}

TEST_F(MessageBoxTest, YesNoAnswers) {
  // The YES face covers columns 34 to 38 of row 21 and NO covers 41 to 44, so a click at 42 hits
  // NO and one at 40 hits neither. A press on NO dragged to column 50 with the button held only
  // selects NO; Enter then gives 'N'.
  const Answer answers[] = {
      {"Enter on YES", [](auto& hw) { Key(hw, 13); }, 'Y'},
      {"Right, Enter", [](auto& hw) { Ext(hw, screen::kScanRight), Key(hw, 13); }, 'N'},
      {"n", [](auto& hw) { Key(hw, 'n'); }, 'N'},
      {"Y", [](auto& hw) { Key(hw, 'Y'); }, 'Y'},
      {"Esc", [](auto& hw) { Key(hw, 27); }, 27},
      {"Tab, Enter", [](auto& hw) { Key(hw, 9), Key(hw, 13); }, 'N'},
      {"space twice wraps back", [](auto& hw) { Key(hw, ' '), Key(hw, ' '), Key(hw, 13); }, 'Y'},
      {"Left from YES wraps to NO", [](auto& hw) { Ext(hw, screen::kScanLeft), Key(hw, 13); }, 'N'},
      {"Shift-Tab", [](auto& hw) { Ext(hw, screen::kScanShiftTab), Key(hw, 13); }, 'N'},
      {"other keys are ignored", [](auto& hw) { Key(hw, 'x'), Ext(hw, 60), Key(hw, 13); }, 'Y'},
      {"click on NO", [](auto& hw) { hw.PushClick(42, 21); }, 'N'},
      {"click on YES", [](auto& hw) { hw.PushClick(34, 21); }, 'Y'},
      {"press on NO selects it",
       [](auto& hw) { hw.PushMouse(1, 44, 21), hw.PushMouse(1, 50, 21), Key(hw, 13); }, 'N'},
      {"right click in the box", [](auto& hw) { hw.PushMouse(2, 30, 18), hw.PushMouse(0, 30, 18); },
       27},
      {"right click outside is ignored",
       [](auto& hw) { hw.PushMouse(2, 5, 5), hw.PushMouse(0, 5, 5), Key(hw, 13); }, 'Y'},
      {"click between the faces is ignored", [](auto& hw) { hw.PushClick(40, 21), Key(hw, 13); },
       'Y'},
  };
  for (const Answer& a : answers) {
    Restart();
    a.script(*hw);
    EXPECT_EQ(dialogs::MessageBox(kExitQuestion, "BUTTONS=YES NO"), a.expected) << a.name;
    EXPECT_TRUE(hw->ScriptEmpty()) << a.name << ": the box closed too early";
  }
}

TEST_F(MessageBoxTest, SavePromptWithCancel) {
  // With three buttons, Left from YES wraps to the last one, CANCEL, and two steps right get there
  // as well.
  const Answer answers[] = {
      {"c", [](auto& hw) { Key(hw, 'c'); }, 'C'},
      {"Left from YES selects CANCEL", [](auto& hw) { Ext(hw, screen::kScanLeft), Key(hw, 13); },
       'C'},
      {"Right Right, Enter",
       [](auto& hw) { Ext(hw, screen::kScanRight), Ext(hw, screen::kScanRight), Key(hw, 13); },
       'C'},
      {"Esc", [](auto& hw) { Key(hw, 27); }, 27},
  };
  for (const Answer& a : answers) {
    Restart();
    dialogs::SetMessageBox(10, 130, "");
    a.script(*hw);
    EXPECT_EQ(dialogs::MessageBox(";Save new information?CENTERTEXT", "BUTTONS=YES NO CANCEL"),
              a.expected)
        << a.name;
  }
}

// While a box waits the cursor, hidden, stands on the selected button's word, where a braille
// display or a screen reader that follows the terminal's cursor reads it; the box gives the
// cursor back where it found it.
TEST_F(MessageBoxTest, TheHiddenCursorStandsOnTheSelectedButton) {
  struct Case {
    const char* name;
    int row;  // of the box
    const char* buttons;
    std::vector<uint8_t> scans;  // moves, each followed by a look
    // Column and row of the cursor, from 1, at each look: one before the first move and one after
    // each move, so one more entry than scans. The cursor stands on the label's first letter: the
    // YES face starts at 34 and its 'Y' is at 35. The buttons lie four rows below the top frame,
    // 17 + 4 = 21.
    std::vector<std::pair<int, int>> seen;
  } cases[] = {
      {"exit box: YES, NO, YES again",
       17,
       "BUTTONS=YES NO",
       {screen::kScanRight, screen::kScanRight},
       {{35, 21}, {42, 21}, {35, 21}}},
      {"save prompt: YES, CANCEL, NO",
       10,
       "BUTTONS=YES NO CANCEL",
       {screen::kScanLeft, screen::kScanLeft},
       {{30, 14}, {43, 14}, {37, 14}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    dialogs::SetMessageBox(c.row, 130, "");
    // A place away from the buttons, so that the checks at the end show the cursor has been moved
    // back.
    screen::GotoXY(5, 3);
    std::vector<std::pair<int, int>> seen;
    std::vector<uint16_t> shapes;
    auto look = [&] {
      seen.push_back({hw->CursorCol() + 1, hw->CursorRow() + 1});
      shapes.push_back(hw->CursorShape());
    };
    hw->PushCapture(look);
    for (uint8_t scan : c.scans) {
      hw->PushExtended(scan);
      hw->PushCapture(look);
    }
    hw->PushKey(27);
    dialogs::MessageBox(";Question?CENTERTEXT", c.buttons);
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(shapes, std::vector<uint16_t>(seen.size(), 0x2020)) << "hidden meanwhile";
    EXPECT_EQ(hw->CursorCol() + 1, 5) << "the cursor goes back where it was";
    EXPECT_EQ(hw->CursorRow() + 1, 3);
  }
}

TEST_F(MessageBoxTest, TwoButtonsWithTheSameFirstLetterAnswerAlike) {
  const Answer answers[] = {
      {"n", [](auto& hw) { Key(hw, 'n'); }, 'N'},
      {"Enter on the first", [](auto& hw) { Key(hw, 13); }, 'N'},
      {"Enter on the second", [](auto& hw) { Ext(hw, screen::kScanRight), Key(hw, 13); }, 'N'},
  };
  for (const Answer& a : answers) {
    Restart();
    a.script(*hw);
    // The answer is the button's first letter, so a caller cannot tell NEW from NEXT. Extra blanks
    // between the labels do not make buttons, and the directive is found in lower case.
    EXPECT_EQ(dialogs::MessageBox("Which?", "buttons=  NEW   NEXT "), a.expected) << a.name;
  }
}

TEST_F(MessageBoxTest, ABoxTooLowMovesUpAndTheRowSettingStays) {
  // Two frame rows, five lines, a blank row, the buttons and their shadow make 10 rows. From row
  // 22 they would end at 31, so the box moves up to 16 and ends at 25.
  dialogs::SetMessageBox(22, 130, "");
  LookFirst();
  hw->PushKey(13);
  dialogs::MessageBox("one;two;three;four;five", "BUTTONS=OK");
  EXPECT_EQ(Seen(36, 16).Char, 0xC9) << "five lines and buttons: rows 16 to 25";
  EXPECT_EQ(Seen(36, 25).Char, 0xC8);
  EXPECT_EQ(dialogs::Dialogs().Box.Row, 22);

  LookFirst();
  hw->PushKey(13);
  // One line needs 3 rows, so 22 to 24 fit without a move.
  dialogs::MessageBox("one", "");
  EXPECT_EQ(Seen(37, 22).Char, 0xC9) << "the next box starts at row 22 again";
  EXPECT_EQ(Seen(37, 24).Char, 0xC8);
}

TEST_F(MessageBoxTest, ARowAboveTheScreenStartsTheBoxAtTheTopWithItsWholeHeight) {
  // Row 0 lies above the screen. Two lines with buttons take 2 + 2 + 3 = 7 rows, so the box spans
  // rows 1 to 7; the three lines further down, without buttons, take 5.
  dialogs::SetMessageBox(0, 130, "");
  LookFirst();
  hw->PushKey(13);
  dialogs::MessageBox("one;two", "BUTTONS=OK");
  EXPECT_EQ(Seen(36, 1).Char, 0xC9) << "two lines and buttons: rows 1 to 7";
  EXPECT_EQ(Seen(36, 7).Char, 0xC8) << "the bottom frame moved down with the top";
  EXPECT_EQ(SeenText(38, 3, 3), "two");

  LookFirst();
  hw->PushKey(13);
  dialogs::MessageBox("a;b;c", "");
  EXPECT_EQ(Seen(38, 1).Char, 0xC9);
  EXPECT_EQ(SeenText(40, 4, 1), "c") << "the last line stands inside the frame";
  EXPECT_EQ(Seen(38, 5).Char, 0xC8);
  EXPECT_EQ(dialogs::Dialogs().Box.Row, 0);
}

TEST_F(MessageBoxTest, Row255CentresTheBox) {
  dialogs::SetMessageBox(255, 130, "");
  LookFirst();
  hw->PushKey(13);
  // The empty line and the text count as two lines, so the box has 7 rows, 9 to 15.
  dialogs::MessageBox(";Two lines", "BUTTONS=OK");
  EXPECT_EQ(Seen(34, 9).Char, 0xC9) << "two lines and buttons on 25 rows: top frame row 9";
  EXPECT_EQ(Seen(34, 15).Char, 0xC8);
}

TEST_F(MessageBoxTest, TimeoutClosesTheBoxByItself) {
  struct Case {
    const char* buttons;
    // A timeout answers a button box with 27, the same as Esc, and the other kinds here with 0.
    uint8_t expected;
  } cases[] = {{"BUTTONS=OK", 27}, {"", 0}, {"AQR", 0}, {"2", 0}, {"3", 0}};
  for (const Case& c : cases) {
    Restart();
    // No input is scripted, so only the clock can end the box. 5 s are 91 ticks and the deadline
    // passes on the next, which makes 92 the middle of the accepted range.
    uint32_t start = hw->Ticks();
    EXPECT_EQ(dialogs::MessageBox(";Closing by itself;timeout=5", c.buttons), c.expected)
        << c.buttons;
    uint32_t ticks = hw->Ticks() - start;
    EXPECT_GE(ticks, 91u) << c.buttons;
    EXPECT_LE(ticks, 93u) << c.buttons;
  }
}

TEST_F(MessageBoxTest, HelpKeyInABoxCallsHelpAndNeverReachesTheBox) {
  struct Case {
    const char* buttons;
    uint8_t after, expected;
  } cases[] = {{"BUTTONS=YES NO", 13, 'Y'}, {"", 'q', 'Q'}, {"2", 'z', 'Z'}};
  for (const Case& c : cases) {
    Restart();
    // Scan code 59 is the first help key Restart sets. In an any-key box it would otherwise answer
    // by itself, as 59 + 128 = 187, and 'q' would stay unread.
    hw->PushExtended(59);
    hw->PushPause(100);
    hw->PushKey(c.after);
    EXPECT_EQ(dialogs::MessageBox(kExitQuestion, c.buttons), c.expected) << c.buttons;
    EXPECT_EQ(HelpCalls(), 1) << c.buttons;
  }
}

// A box left alone sleeps until its key comes: no wake-up on a tick nothing waits for, and
// none at all for a loop that keeps polling. A timeout is slept towards at once; only the
// rotating prompt wakes, once for each of its turns (5 s are about 30 turns).
TEST_F(MessageBoxTest, AnUntouchedBoxSleepsUntilItsKeyOrItsNextTurn) {
  struct Case {
    const char* text;
    const char* buttons;
    uint8_t key;
    // The 30 s timeouts outlast the 5 s pause, so the key closes the box before the timeout can.
    // The pause is 91 ticks; a prompt turning every 3 ticks sleeps about 30 times in it, hence 28
    // to 32, while the other boxes need one or two sleeps.
    int fewestSleeps, mostSleeps;
  } cases[] = {
      {kExitQuestion, "BUTTONS=YES NO", 13, 1, 2},
      {";Waiting", "", 'x', 1, 2},
      {";Waiting", "AQR", 'q', 1, 2},
      {";Waiting", "2", 'x', 1, 2},
      {";Waiting;timeout=30", "BUTTONS=OK", 13, 1, 2},
      {";Waiting;timeout=30", "", 'x', 1, 2},
      {";Waiting", "3", 'x', 28, 32},
      {";Waiting;timeout=30", "3", 'x', 28, 32},
  };
  for (const Case& c : cases) {
    Restart();
    hw->PushPause(5000);
    hw->PushKey(c.key);
    EXPECT_NE(dialogs::MessageBox(c.text, c.buttons), 0) << c.text << " " << c.buttons;
    EXPECT_EQ(hw->SpinningPolls(), 0) << c.text << " " << c.buttons;
    EXPECT_GE(hw->Sleeps(), c.fewestSleeps) << c.text << " " << c.buttons;
    EXPECT_LE(hw->Sleeps(), c.mostSleeps) << c.text << " " << c.buttons;
  }
}

}  // namespace
