// The program from start-up through the main menu to a confirmed exit.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/app_state.h"
#include "app/program.h"
#include "dialogs/message_box.h"
#include "platform/help/help_context.h"
#include "screen/mouse_pointer.h"
#include "screen/screen_state.h"
#include "screen/window_stack.h"
#include "table_test_support.h"

namespace {

std::vector<uint8_t> helpCalls;
void RecordHelp(uint8_t& scan) {
  helpCalls.push_back(scan);
}

// Each test runs in a scratch door directory of its own, since start-up makes CTL\ and HELP\.
class MainLoopTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    helpCalls.clear();
  }
  // Runs the program until it returns (its exit code) or waits with the script used up
  // (-1): then the screen shows where it waits.
  static int RunUntilIdle() {
    try {
      return app::RunProgram();
    } catch (const platform::ScriptExhausted&) {
      return -1;
    }
  }
  // The attribute of the menu line of an item, inside the frame.
  int MenuLineAttr(int item) const { return hw->At(30, 7 + item).Attr; }
  bool Shows(const std::string& text) const {
    for (int row = 1; row <= 25; ++row) {
      if (hw->RowText(row).find(text) != std::string::npos) return true;
    }
    return false;
  }
  bool ExitBoxShown() const { return hw->Text(26, 19, 30) == "Are you sure you want to exit?"; }
};

TEST_F(MainLoopTest, EscAsksToExitAndNoLeadsBackWithQuitHighlighted) {
  struct Stage {
    const char* name;
    std::function<void(platform::HeadlessConsole&)> script;
    int exitCode;
    bool exitBox;
    int highlighted;  // menu item with the bar; 0 when not looked at
  } stages[] = {
      {"the menu on the backdrop", [](auto&) {}, -1, false, 1},
      {"Esc: the exit box", [](auto& hw) { hw.PushKey(27); }, -1, true, 0},
      {"NO: the menu with Quit highlighted",
       [](auto& hw) {
         hw.PushKey(27);
         hw.PushExtended(77);
         hw.PushKey(13);
       },
       -1, false, 3},
      {"3 then Enter on YES: the end",
       [](auto& hw) {
         hw.PushKey(27);
         hw.PushKey('n');
         hw.PushKey('3');
         hw.PushKey(13);
       },
       0, false, 0},
  };
  for (const Stage& s : stages) {
    Start();
    s.script(*hw);
    EXPECT_EQ(RunUntilIdle(), s.exitCode) << s.name;
    EXPECT_EQ(ExitBoxShown(), s.exitBox) << s.name;
    if (s.highlighted != 0) {
      EXPECT_EQ(hw->Text(31, 7, 18), "\xB5 VELDMARK Setup \xC6") << s.name;
      EXPECT_EQ(hw->At(1, 1).Char, 176) << s.name << ": the backdrop";
      for (int item = 1; item <= 3; ++item) {
        EXPECT_EQ(Hex(MenuLineAttr(item)), Hex(item == s.highlighted ? 0x7F : 0x1F))
            << s.name << ", item " << item;
      }
    }
    EXPECT_EQ(app::App().QuitRequested, s.exitCode == 0) << s.name;
  }
}

TEST_F(MainLoopTest, HelpKeysDoNothingInTheExitBoxButWorkAfterARefusal) {
  platform::HelpState& help = platform::Help();
  help.Keys[0] = 59;
  help.Keys[1] = 104;
  help.Keys[2] = 84;
  help.Proc = &RecordHelp;
  help.On = true;
  hw->PushKey(27);
  for (uint8_t scan : {59, 104, 84}) {
    hw->PushExtended(scan);
    hw->PushPause(100);
  }
  hw->PushKey(27);  // refuses the exit
  EXPECT_EQ(RunUntilIdle(), -1);
  EXPECT_TRUE(helpCalls.empty()) << "help answered a key while the exit box was up";
  EXPECT_FALSE(ExitBoxShown()) << "the help keys closed the exit box";
  EXPECT_TRUE(help.On);
  help.Proc = &RecordHelp;  // start-up installed the real help system in its place

  // The next box that waits offers help again.
  hw->PushExtended(104);
  hw->PushPause(100);
  hw->PushKey(13);
  EXPECT_EQ(dialogs::MessageBox(";Again?", "BUTTONS=YES NO"), 'Y');
  EXPECT_EQ(helpCalls, std::vector<uint8_t>{104});
}

TEST_F(MainLoopTest, SettingsChoicesSetTheHelpSubjectAndComeBack) {
  struct Case {
    uint8_t key;
    const char* subject;
  } cases[] = {{'1', "FIELD SETTINGS"}, {'2', "GLOBAL SETTINGS"}};
  for (const Case& c : cases) {
    Start();
    hw->PushKey(c.key);
    hw->PushKey(27);  // leave the screen without saving
    hw->PushKey('N');
    EXPECT_EQ(RunUntilIdle(), -1);
    EXPECT_EQ(platform::Help().Subject, c.subject);
    EXPECT_EQ(platform::Help().Page, 1);
    EXPECT_EQ(Hex(MenuLineAttr(c.key - '0')), "0x7F") << "back in the menu on the choice";
  }
}

TEST_F(MainLoopTest, TheMouseWorksInTheMenuWhenADriverAnswered) {
  hw->PushClick(22, 10);  // on "3. Quit"
  hw->PushClick(36, 21);  // on YES
  EXPECT_EQ(RunUntilIdle(), 0);
  EXPECT_TRUE(screen::MouseEnabled());

  platform::HeadlessOptions noMouse;
  noMouse.Mouse = false;
  Start(noMouse);
  hw->PushKey(27);
  hw->PushKey('y');
  EXPECT_EQ(RunUntilIdle(), 0);
  EXPECT_FALSE(screen::MouseEnabled()) << "no driver: the mouse stays off";
}

// An ending signal comes inside a wait, like the end of the script here: whatever waits
// then, the way out takes every colour set, saved area and parked mouse state it pushed off
// the stacks again, and leaves on the screen what the wait showed.
TEST_F(MainLoopTest, LeftByAThrowInAnyWaitTheStacksAreEmptyAgain) {
  struct Case {
    const char* name;
    std::vector<uint16_t> keys;  // a key, or 256 + the scan code of an extended one
    const char* shown;
  } cases[] = {
      {"the main menu", {}, "1. Field Settings"},
      {"the exit question", {27}, "Are you sure you want to exit?"},
      {"a settings screen", {'2'}, "Path to USERLOG.BBS:"},
      {"the save question", {'2', 27}, "Save new information?"},
      {"help over a form", {'2', 256 + 59}, "\xB5 Help"},
  };
  for (const Case& c : cases) {
    Start();
    for (uint16_t key : c.keys) {
      if (key > 255) {
        hw->PushExtended(static_cast<uint8_t>(key - 256));
        hw->PushPause(100);
      } else {
        hw->PushKey(static_cast<uint8_t>(key));
      }
    }
    EXPECT_EQ(RunUntilIdle(), -1) << c.name;
    EXPECT_TRUE(Shows(c.shown)) << c.name << ": the screen of the wait has gone";
    EXPECT_EQ(screen::Screen().ColorStack.size(), 0u) << c.name;
    EXPECT_EQ(screen::WindowStackDepth(), 0u) << c.name;
    EXPECT_EQ(screen::Screen().Input.MouseStack.size(), 0u) << c.name;
  }
}

}  // namespace
