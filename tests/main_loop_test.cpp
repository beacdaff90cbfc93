// The program from start-up through the main menu to a confirmed exit.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/app_state.h"
#include "app/program.h"
#include "dialogs/message_box.h"
#include "platform/help_context.h"
#include "screen/input.h"
#include "table_test_support.h"

namespace {

std::vector<uint8_t> helpCalls;
void RecordHelp(uint8_t& scan) {
  helpCalls.push_back(scan);
}

// The program creates its directories and tables, so each test runs in a directory of its own.
class MainLoopTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    helpCalls.clear();
  }
  ScratchDirectory scratch_;
  // Runs the program until it returns (its exit code) or waits with the script used up
  // (-1): then the screen shows where it waits.
  static int RunUntilIdle() {
    try {
      return RunProgram();
    } catch (const platform::ScriptExhausted&) {
      return -1;
    }
  }
  // The attribute of the menu line of an item, inside the frame.
  int MenuLineAttr(int item) const { return hw->At(30, 7 + item).Attr; }
  bool ExitBoxShown() const { return hw->Text(26, 19, 30) == "Are you sure you want to exit?"; }
};

TEST_F(MainLoopTest, EscAsksToExitAndNoLeadsBackWithQuitHighlighted) {
  struct Seen {
    bool exitBox = false;
    bool menu = false;
    int highlighted = 0;  // the menu item with the bar
  };
  auto look = [this](Seen& seen) {
    hw->PushCapture([this, &seen] {
      seen.exitBox = ExitBoxShown();
      seen.menu = hw->Text(31, 7, 18) == "\xB5 VELDMARK Setup \xC6" && hw->At(1, 1).Char == 176;
      for (int item = 1; item <= 3; ++item) {
        if (MenuLineAttr(item) == 0x7F) seen.highlighted = item;
      }
    });
  };
  Seen atStart, afterEsc, afterNo, afterThree;
  look(atStart);
  hw->PushKey(27);
  look(afterEsc);
  hw->PushExtended(77);  // NO
  hw->PushKey(13);
  look(afterNo);
  hw->PushKey('3');
  look(afterThree);
  hw->PushKey(13);  // YES
  EXPECT_EQ(RunUntilIdle(), 0);
  EXPECT_TRUE(App().QuitRequested);

  EXPECT_TRUE(atStart.menu) << "the menu on the backdrop";
  EXPECT_EQ(atStart.highlighted, 1);
  EXPECT_TRUE(afterEsc.exitBox) << "Esc asks to exit";
  EXPECT_FALSE(afterNo.exitBox) << "NO closes the exit box";
  EXPECT_TRUE(afterNo.menu);
  EXPECT_EQ(afterNo.highlighted, 3) << "back in the menu with Quit highlighted";
  for (int item = 1; item <= 2; ++item) EXPECT_EQ(Hex(MenuLineAttr(item)), "0x1F");
  EXPECT_TRUE(afterThree.exitBox) << "3 asks to exit again";
}

TEST_F(MainLoopTest, HelpKeysDoNothingInTheExitBoxButWorkAfterARefusal) {
  HelpState& help = platform::Help();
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

  // The next box that waits offers help again.
  hw->PushExtended(104);
  hw->PushPause(100);
  hw->PushKey(13);
  EXPECT_EQ(MessageBox(";Again?", "BUTTONS=YES NO"), 'Y');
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
  EXPECT_TRUE(MouseEnabled());

  platform::HeadlessOptions noMouse;
  noMouse.Mouse = false;
  Start(noMouse);
  hw->PushKey(27);
  hw->PushKey('y');
  EXPECT_EQ(RunUntilIdle(), 0);
  EXPECT_FALSE(MouseEnabled()) << "no driver: the mouse stays off";
}

}  // namespace
