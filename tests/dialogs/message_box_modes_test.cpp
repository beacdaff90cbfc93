// Message boxes without buttons: any key, key lists, show-only boxes, prompts, colour codes,
// and what a box leaves behind.
#include <gtest/gtest.h>

#include <optional>

#include "dialogs/box_settings.h"
#include "dialogs/box_text.h"
#include "dialogs/box_timeout.h"
#include "dialogs/dialog_state.h"
#include "message_box_support.h"
#include "platform/console/console.h"
#include "screen/colors.h"
#include "screen/console_ops.h"
#include "screen/cursor.h"
#include "screen/mouse_zones.h"
#include "screen/screen_state.h"
#include "screen/window_stack.h"

namespace {

// Each script is queued before the box opens, since MessageBox returns only after an answer. Plain
// keys come back in upper case, the diaeresis too, and an extended key as its scan code plus 128:
// F2 is 60, so 60 + 128 = 188.
TEST_F(MessageBoxTest, EmptyButtonsCloseOnAnyKeyUpperCased) {
  struct Case {
    const char* name;
    std::function<void(platform::HeadlessConsole&)> script;
    uint8_t expected;
  } cases[] = {
      {"q", [](auto& hw) { hw.PushKey('q'); }, 'Q'},
      {"F2", [](auto& hw) { hw.PushExtended(60); }, 188},
      {"a diaeresis", [](auto& hw) { hw.PushKey(0x84); }, 0x8E},
      {"Esc", [](auto& hw) { hw.PushKey(27); }, 27},
      {"a click in the box is a space", [](auto& hw) { hw.PushClick(40, 12); }, ' '},
      {"a right click too",
       [](auto& hw) {
         hw.PushMouse(2, 40, 12);
         hw.PushMouse(0, 40, 12);
       },
       ' '},
      {"a click outside is ignored",
       [](auto& hw) {
         hw.PushClick(1, 1);
         hw.PushKey('k');
       },
       'K'},
  };
  for (const auto& c : cases) {
    Restart();
    // This has to follow Restart, which puts the box at row 17 again. Row 255 centres it, so the
    // scripted clicks at row 12 land inside.
    dialogs::SetMessageBox(255, 130, "");
    c.script(*hw);
    EXPECT_EQ(dialogs::MessageBox("Any key", ""), c.expected) << c.name;
    EXPECT_TRUE(hw->ScriptEmpty()) << c.name;
  }
}

TEST_F(MessageBoxTest, AKeyListAcceptsOnlyItsKeysInEitherCase) {
  // None of these five keys is in the list, so each is read and dropped. The click lands in the
  // box and counts as a space, which "AQR" does not hold either; 'q' then matches 'Q'.
  hw->PushText("xb\r\x1b ");
  hw->PushClick(40, 18);
  hw->PushKey('q');
  EXPECT_EQ(dialogs::MessageBox("Abort, Retry or Quit?", "AQR"), 'Q');
  EXPECT_TRUE(hw->ScriptEmpty());
  hw->PushKey('R');
  EXPECT_EQ(dialogs::MessageBox("Abort, Retry or Quit?", "AQR"), 'R');
  hw->PushKey(' ');
  EXPECT_EQ(dialogs::MessageBox("Space or click", "a "), ' ') << "a listed space";
}

TEST_F(MessageBoxTest, ShowOnlyBoxLingersUntilTheNextBox) {
  std::vector<platform::Cell> before = Everything();
  // The empty line before the semicolon takes row 18, so the text stands on row 19; its 10
  // characters centre on 80 columns from column 36. The call returns 0 at once and needs no key.
  EXPECT_EQ(dialogs::MessageBox(";Working...", "0"), 0);
  EXPECT_EQ(hw->Text(36, 19, 10), "Working...");
  EXPECT_EQ(screen::WindowStackDepth(), 1u);
  EXPECT_EQ(hw->CursorShape(), 0x0607) << "mode 0 gives the cursor back";
  EXPECT_TRUE(screen::Screen().ColorStack.empty());

  hw->PushKey('k');
  dialogs::MessageBox("Done", "");
  EXPECT_EQ(screen::WindowStackDepth(), 0u);
  EXPECT_TRUE(Everything() == before) << "the next box removed the lingering one first";

  EXPECT_EQ(dialogs::MessageBox("Still working", "1"), 0);
  EXPECT_EQ(hw->CursorShape(), 0x2020) << "mode 1 leaves the cursor hidden";
  EXPECT_EQ(dialogs::Dialogs().LingeringBoxes, 1);
}

TEST_F(MessageBoxTest, NothingLeftAfterTheDirectivesShowsNothing) {
  std::vector<platform::Cell> before = Everything();
  // This key must survive both calls. In the second, the digits of the timeout end at the 'c', so
  // centertext is still found as a directive and the message becomes empty.
  hw->PushKey('x');
  EXPECT_EQ(dialogs::MessageBox("CENTERTEXT", "BUTTONS=YES NO"), 0);
  EXPECT_EQ(dialogs::MessageBox("timeout=3centertext", ""), 0);
  EXPECT_TRUE(Everything() == before);
  EXPECT_FALSE(hw->ScriptEmpty()) << "no key may be read";
}

TEST_F(MessageBoxTest, PressAnyKeyPrompts) {
  struct Case {
    const char* mode;
    int attr;
  } cases[] = {{"2", 0x70}, {"4", 0x4F}};
  for (const Case& c : cases) {
    Restart();
    // The first pair colours the frame, the second the text. An attribute is background * 16 +
    // foreground, so 15 on 4 is 0x4F and 0 on 7 is 0x70. Restart gives both pairs the same
    // colours, which would make modes 2 and 4 look alike.
    dialogs::SetMessageColors(15, 4, 0, 7);
    LookFirst();
    hw->PushKey('a');
    EXPECT_EQ(dialogs::MessageBox(";Hello", c.mode), 'A') << c.mode;
    // W = 18: L = 32, prompt at 32 on the bottom row 20.
    EXPECT_EQ(SeenText(32, 20, 18), " Press any key... ") << c.mode;
    EXPECT_EQ(Hex(Seen(32, 20).Attr), Hex(c.attr)) << c.mode;
    EXPECT_EQ(Hex(Seen(31, 20).Attr), "0x4F") << c.mode << ": the frame keeps its colours";
  }
}

TEST_F(MessageBoxTest, ScrollingPromptTurnsAboutSixTimesASecond) {
  hw->PushPause(1000);
  LookFirst();
  hw->PushKey('a');
  dialogs::MessageBox(";Hello", "3");
  std::string shown = SeenText(32, 20, 18);
  std::string prompt = " Press any key... ";
  EXPECT_NE(shown, prompt);
  EXPECT_NE((prompt + prompt).find(shown), std::string::npos) << "a turn of the prompt";
  // Written twice over, the prompt holds each of its turns, and a turn by k characters to the left
  // is first found at offset k. Offsets 4 to 7 leave room around the six turns of a second.
  int turns = static_cast<int>((prompt + prompt).find(shown));
  EXPECT_GE(turns, 4);
  EXPECT_LE(turns, 7);
}

TEST_F(MessageBoxTest, InlineColourCodes) {
  dialogs::SetMessageColors(15, 4, 7, 1);
  screen::SetActiveFieldColors(14, 3);
  // The length is given because the text holds zero bytes; without it the string would end after
  // "Br". The literals are split so that a hex escape does not swallow a following letter such as
  // 'B' or 'A' as another digit.
  std::string line(
      "\x01"
      "Br\x00"
      "-\x05"
      "Rv\x00"
      "-\x03"
      "Af\x04"
      "Bl\x00"
      "-",
      18);
  dialogs::MessageBox(line, "0");
  // Visible width 11 in a single-line box: centred, L = 35.
  struct Cell {
    int col;
    char ch;
    int attr;
  } cells[] = {{35, 'B', 0x1F}, {36, 'r', 0x1F}, {37, '-', 0x17}, {38, 'R', 0x71},
               {39, 'v', 0x71}, {40, '-', 0x17}, {41, 'A', 0x3E}, {42, 'f', 0x3E},
               {43, 'B', 0xBE}, {44, 'l', 0xBE}, {45, '-', 0x17}};
  // Starting from 7 on 1 (0x17), code 1 brightens to 0x1F, code 5 swaps the colours to 0x71, code
  // 3 takes the active field colours, 14 on 3 (0x3E), and code 4 adds the blink bit 0x80, giving
  // 0xBE. A zero goes back to 0x17 at once, even after codes 3 and 4 together.
  for (const Cell& c : cells) {
    EXPECT_EQ(hw->At(c.col, 18).Char, c.ch) << c.col;
    EXPECT_EQ(Hex(hw->At(c.col, 18).Attr), Hex(c.attr)) << c.col;
  }
  EXPECT_TRUE(screen::Screen().ColorStack.empty());
}

// Whatever the box, the screen, the colours, the text window and the cursor are as before.
TEST_F(MessageBoxTest, EverythingComesBackAfterABox) {
  struct Case {
    const char* name;
    std::string msg;
    const char* buttons;
    int row;
  } cases[] = {
      {"exit question", ";Are you sure you want to exit?CENTERTEXT", "BUTTONS=YES NO", 17},
      {"moved to the bottom", "1;2;3;4;5;6", "BUTTONS=OK CANCEL", 23},
      {"scrolling prompt", ";Wait;timeout=2", "3", 255},
      {"colour codes left open", std::string("\x00\x05open;\x01more", 12), "", 5},
      {"wide", std::string(90, 'w'), "", 255},
  };
  for (const Case& c : cases) {
    Restart();
    dialogs::SetMessageBox(c.row, 130, "Title");
    // Colours, window, position and shape get values of their own first, so a box that put back
    // defaults instead of the state it found would fail.
    screen::SetColors(2, 3, 4, 5);
    screen::SetTextWindow(5, 5, 60, 20);
    screen::GotoXY(7, 3);
    screen::SetCursorShape(0x0507);
    std::vector<platform::Cell> before = Everything();
    uint8_t normal = screen::Screen().NormalAttr, console = screen::Screen().ConsoleAttr;
    hw->PushKey(27);
    dialogs::MessageBox(c.msg, c.buttons);
    EXPECT_TRUE(Everything() == before) << c.name;
    EXPECT_EQ(screen::Screen().NormalAttr, normal) << c.name;
    EXPECT_EQ(screen::Screen().ConsoleAttr, console) << c.name;
    EXPECT_TRUE(screen::Screen().ColorStack.empty()) << c.name;
    EXPECT_EQ(screen::WindowStackDepth(), 0u) << c.name;
    EXPECT_EQ(screen::Screen().Window.X1, 5) << c.name;
    EXPECT_EQ(screen::Screen().Window.Y2, 20) << c.name;
    EXPECT_EQ(screen::WhereX(), 7) << c.name;
    EXPECT_EQ(screen::WhereY(), 3) << c.name;
    EXPECT_EQ(hw->CursorShape(), 0x0507) << c.name;
    EXPECT_TRUE(screen::Screen().Input.MouseStack.empty()) << c.name;
  }
}

// TakeDirectives cuts the directives out of the string it is given and reports them. Only the
// first CENTERTEXT goes; a timeout needs at least one digit and takes at most six, so 1234567
// gives 123456 and leaves "7". As a uint16_t that is 123456 - 65536 = 57920.
TEST(BoxTextTest, DirectivesAreFoundInAnyCaseAndRemoved) {
  struct Case {
    std::string msg;
    bool centered, timeout;
    uint16_t seconds;
    std::string rest;
  } cases[] = {
      {";Are you sure?CENTERTEXT", true, false, 0, ";Are you sure?"},
      {"Wait TimeOut=5 now", false, true, 5, "Wait  now"},
      {"timeout=x", false, false, 0, "timeout=x"},
      {"timeout=1234567", false, true, static_cast<uint16_t>(123456), "7"},
      {"centertext;a;CenterText", true, false, 0, ";a;CenterText"},
      {"timeout=007centerTEXT!", true, true, 7, "!"},
  };
  for (const Case& c : cases) {
    std::string msg = c.msg;
    dialogs::BoxDirectives d = dialogs::TakeDirectives(msg);
    EXPECT_EQ(d.Centered, c.centered) << c.msg;
    EXPECT_EQ(d.HasTimeout, c.timeout) << c.msg;
    EXPECT_EQ(d.TimeoutSeconds, c.seconds) << c.msg;
    EXPECT_EQ(msg, c.rest) << c.msg;
  }
}

TEST(BoxTextTest, LinesAndVisibleWidths) {
  EXPECT_EQ(dialogs::SplitBoxLines(";Question"), (std::vector<std::string>{"", "Question"}));
  EXPECT_EQ(dialogs::SplitBoxLines("a;;b"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(dialogs::SplitBoxLines(std::string(80, 'x'))[0].size(), 76u);
  // Six bytes, three of them colour codes, leave a width of 3; the count keeps the zero byte from
  // ending the string.
  EXPECT_EQ(dialogs::VisibleWidth(std::string("\x01"
                                              "ab\x00"
                                              "c\x05",
                                              6)),
            3);
}

// At 18.2 ticks a second 5 s are 91 ticks, so from 1000 the deadline is 1091, and it has passed
// only once the clock is beyond it. The counter starts over at midnight, so a clock far above the
// deadline is read as still standing before that midnight. That is why a lateness of over eight
// hours counts as not passed.
TEST(BoxTimeoutTest, DeadlineAndTheMidnightRule) {
  struct Case {
    const char* name;
    uint32_t start;
    uint16_t seconds;
    uint32_t now;
    bool passed;
  } cases[] = {
      {"5 s is 91 ticks: not yet at 91", 1000, 5, 1091, false},
      {"passed one tick later", 1000, 5, 1092, true},
      {"deadline past midnight, before midnight", 1572900, 10, 1573000, false},
      {"deadline past midnight, after it", 1572900, 10, 100, true},
      {"more than eight hours late is not passed", 1000, 1, 1019 + 524464, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dialogs::DeadlinePassed(dialogs::TimeoutFrom(c.start, c.seconds), c.now), c.passed)
        << c.name;
  }
}

// What a box's wait sleeps until: the tick after the deadline, around midnight too, and an
// hour on when a late wake past midnight finds that tick behind while the midnight rule
// still has the deadline to come, so that the wait never spins on a tick that has come.
TEST(BoxTimeoutTest, TheTickAWaitSleepsUntil) {
  struct Case {
    const char* name;
    dialogs::BoxTimeout timeout;
    uint32_t now;
    std::optional<uint32_t> tick;
  } cases[] = {
      {"no timeout: no tick", dialogs::BoxTimeout{}, 1000, std::nullopt},
      {"the tick after the deadline", dialogs::TimeoutFrom(1000, 5), 1000, 1092},
      {"a deadline past midnight, seen before it", dialogs::TimeoutFrom(1572900, 10), 1573000, 44},
      {"woken late past midnight", dialogs::TimeoutFrom(1572800, 10), 20, 20 + 65543},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dialogs::TimeoutTick(c.timeout, c.now), c.tick) << c.name;
    if (c.tick) {
      EXPECT_GT(platform::TicksUntil(c.now, *c.tick), 0u) << c.name << ": no spin";
    }
  }
}

// The cursor a box gives back is the one in use before it, as the display shows it: on a
// monochrome display the colour underline comes back as the monochrome one.
TEST_F(MessageBoxTest, TheCursorComesBackAsTheDisplayShowsIt) {
  struct Case {
    bool Color;
    uint16_t Before, After;
  } cases[] = {{true, 0x0607, 0x0607}, {false, 0x0607, 0x0C0D}, {false, 0x070D, 0x070D}};
  for (const Case& c : cases) {
    Start({.Color = c.Color});
    hw->SetCursorShape(c.Before);
    EXPECT_EQ(dialogs::MessageBox(";Working...", "0"), 0);
    EXPECT_EQ(hw->CursorShape(), c.After)
        << (c.Color ? "colour" : "monochrome") << ", " << Hex(c.Before) << " before the box";
  }
}

}  // namespace
