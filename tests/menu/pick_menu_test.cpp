// The pick menu as the main menu uses it: three items, width 45.
#include "menu/pick_menu.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "screen/colors.h"
#include "screen/screen_state.h"
#include "test_support.h"

namespace {

// Runs a three-item pick menu against a scripted headless console and checks the choice, the
// highlighted row, the cursor and the colours. A test queues its keys or clicks first, then calls
// Run, which reads them until one makes a choice. The result is read back from Choice and from the
// cells left on the screen. The fixture builds the menu after the console has started and drops it
// before the console goes.
constexpr int kBarLeft = 18, kBarRight = 60;

class PickMenuTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    MakeMenu();
  }
  void MakeMenu() {
    menu = std::make_unique<menu::PickMenu>("VELDMARK Setup", 45);
    menu->AddItem("Field Settings");
    menu->AddItem("Global Settings");
    menu->AddItem("Quit");
  }
  // A fresh program and menu, for tables of cases.
  void Restart(platform::HeadlessOptions options = {}) {
    // The old menu goes first, while its own console still runs. Left to the assignment in
    // MakeMenu, it would be destroyed after the new one was built, and its destructor puts colours
    // back.
    menu.reset();
    Start(options);
    MakeMenu();
  }
  void TearDown() override {
    menu.reset();
    HeadlessTest::TearDown();
  }
  // The attribute of the whole inside of an item's row, or -1 when the row is not even.
  int RowAttr(int item) const {
    // The frame's top line is row 7, so items 1 to 3 lie on rows 8 to 10.
    int row = 7 + item;
    uint8_t attr = hw->At(kBarLeft, row).Attr;
    for (int col = kBarLeft; col <= kBarRight; ++col) {
      if (hw->At(col, row).Attr != attr) return -1;
    }
    return attr;
  }
  int BarItem() const {
    for (int item = 1; item <= 3; ++item) {
      if ((RowAttr(item) & 0x70) == 0x70) return item;
    }
    return 0;
  }

  std::unique_ptr<menu::PickMenu> menu;
};

TEST_F(PickMenuTest, DrawsTheNumberedItemsInACentredFrame) {
  hw->PushKey(13);
  menu->Run();
  // Columns 17 to 61 make the width of 45, and rows 7 to 11 hold two frame lines around three
  // items.
  EXPECT_EQ(hw->At(17, 7).Char, 0xC9);
  EXPECT_EQ(hw->At(61, 11).Char, 0xBC);
  EXPECT_EQ(hw->Text(31, 7, 18), "\xB5 VELDMARK Setup \xC6");
  EXPECT_EQ(hw->Text(19, 8, 17), "1. Field Settings");
  EXPECT_EQ(hw->Text(19, 9, 18), "2. Global Settings");
  EXPECT_EQ(hw->Text(19, 10, 7), "3. Quit");
  // The row is filled to the frame: a blank, 7 characters of text and 35 blanks make the 43
  // columns from 18 to 60.
  EXPECT_EQ(hw->Text(18, 10, 43), " 3. Quit" + std::string(35, ' '));
  EXPECT_EQ(hw->CursorShape(), 0x0607) << "the cursor comes back after the menu";
}

TEST_F(PickMenuTest, ArrowsMoveTheBarAndWrapBothWays) {
  struct Case {
    const char* name;
    std::vector<uint8_t> scans;
    int choice;
  } cases[] = {
      {"Up on the first item", {screen::kScanUp}, 3},
      {"Left on the first item", {screen::kScanLeft}, 3},
      {"Down", {screen::kScanDown}, 2},
      {"Right twice", {screen::kScanRight, screen::kScanRight}, 3},
      {"Down on the last item", {screen::kScanDown, screen::kScanDown, screen::kScanDown}, 1},
      {"Up Up", {screen::kScanUp, screen::kScanUp}, 2},
      {"F1 and other extended keys", {screen::kScanF1, screen::kScanHome, screen::kScanPgDn}, 1},
  };
  for (const Case& c : cases) {
    // Run starts on the last choice, so without a fresh menu a case would begin where the one
    // before it ended.
    Restart();
    for (uint8_t scan : c.scans) hw->PushExtended(scan);
    hw->PushKey(13);
    menu->Run();
    EXPECT_EQ(menu->Choice(), c.choice) << c.name;
    EXPECT_EQ(BarItem(), c.choice) << c.name;
  }
}

// The cursor, hidden, stands on the first character of the highlighted item, where a braille
// display or a screen reader that follows the terminal's cursor reads the focus.
TEST_F(PickMenuTest, TheHiddenCursorStandsOnTheHighlightedItem) {
  struct Seen {
    int Col, Row;
    uint16_t Shape;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  auto look = [&] {
    seen.push_back({hw->CursorCol() + 1, hw->CursorRow() + 1, hw->CursorShape()});
  };
  // This capture comes before the first arrow and sees the opening position; the later ones each
  // follow one arrow, which gives five entries for four keys.
  hw->PushCapture(look);
  for (uint8_t scan : {screen::kScanDown, screen::kScanDown, screen::kScanDown, screen::kScanUp}) {
    hw->PushExtended(scan);
    hw->PushCapture(look);
  }
  hw->PushKey(13);
  menu->Run();
  const std::vector<Seen> expected = {
      {19, 8, 0x2020}, {19, 9, 0x2020}, {19, 10, 0x2020}, {19, 8, 0x2020}, {19, 10, 0x2020}};
  EXPECT_EQ(seen, expected) << "item 1, 2, 3, 1 after the wrap, 3 after the wrap back";
  EXPECT_EQ(hw->CursorCol() + 1, 19) << "the chosen item keeps the cursor";
  EXPECT_EQ(hw->CursorRow() + 1, 10);
}

TEST_F(PickMenuTest, DigitsChooseAtOnceAndOnlyWithinTheItems) {
  hw->PushKey('2');
  menu->Run();
  EXPECT_EQ(menu->Choice(), 2);
  // No Enter was queued: the digit alone ended Run.
  EXPECT_TRUE(hw->ScriptEmpty());

  hw->PushText("04x ");
  hw->PushKey(13);
  menu->Run();
  EXPECT_EQ(menu->Choice(), 2) << "4, 0, letters and space change nothing";
  EXPECT_EQ(BarItem(), 2) << "the last choice is highlighted again";
}

TEST_F(PickMenuTest, EscChoosesTheLastItemWithTheBarOnIt) {
  hw->PushKey(27);
  menu->Run();
  EXPECT_EQ(menu->Choice(), 3);
  EXPECT_EQ(BarItem(), 3);
}

TEST_F(PickMenuTest, AClickOnAnItemsTextChoosesItButNotBeyondIt) {
  // The text runs from column 19 to 36. Had this click counted, Run would have ended with choice 2
  // and left the next click unread.
  hw->PushClick(37, 9);  // inside the bar, one past "2. Global Settings"
  hw->PushClick(19, 8);  // the first character of item 1
  menu->Run();
  EXPECT_EQ(menu->Choice(), 1);

  hw->PushClick(36, 9);
  menu->Run();
  EXPECT_EQ(menu->Choice(), 2) << "the last character of item 2's text";
  EXPECT_EQ(BarItem(), 2);
}

TEST_F(PickMenuTest, BarColoursOnColourAndMonochromeDisplays) {
  struct Case {
    const char* name;
    bool color;
    int bar, lostBar, untouched;
  } cases[] = {
      {"colour", true, 0x7F, 0x1F, 0x1F},
      {"monochrome", false, 0x70, 0x10, 0x1F},
  };
  for (const Case& c : cases) {
    platform::HeadlessOptions options;
    options.Color = c.color;
    Restart(options);
    // Down moves the bar from item 1 to item 2, so the rows show three states: item 2 has it, item
    // 1 had it, item 3 never did.
    hw->PushExtended(screen::kScanDown);
    hw->PushKey(13);
    menu->Run();
    EXPECT_EQ(Hex(RowAttr(2)), Hex(c.bar)) << c.name << ": the bar";
    EXPECT_EQ(Hex(RowAttr(1)), Hex(c.lostBar)) << c.name << ": the item that lost the bar";
    EXPECT_EQ(Hex(RowAttr(3)), Hex(c.untouched)) << c.name << ": an item never highlighted";
  }
}

TEST_F(PickMenuTest, EmptyMenuDrawsNothing) {
  menu::PickMenu empty("Nothing", 30);
  std::string before = hw->RowText(7);
  // No input is queued, so Run has to return without waiting for a key.
  empty.Run();
  EXPECT_EQ(hw->RowText(7), before);
  EXPECT_EQ(empty.Choice(), 1);
}

TEST_F(PickMenuTest, ATenthItemIsIgnored) {
  menu::PickMenu many("Many", 30);
  for (int i = 1; i <= 10; ++i) many.AddItem("Item");
  // Esc takes the last item, which tells how many were kept.
  hw->PushKey(27);
  many.Run();
  EXPECT_EQ(many.Choice(), 9);
  EXPECT_EQ(hw->At(25, 17).Char, 0xC8) << "nine items: the frame ends on row 17";
}

TEST_F(PickMenuTest, DestroyingTheMenuRestoresTheColoursOfItsConstruction) {
  // The fixture's menu has to go before the colours change, or its destructor would later put the
  // older colours back over them.
  menu.reset();
  screen::SetColors(2, 3, 4, 5);
  uint8_t normal = screen::Screen().NormalAttr, console = screen::Screen().ConsoleAttr;
  MakeMenu();
  hw->PushKey(13);
  menu->Run();
  menu.reset();
  EXPECT_EQ(screen::Screen().NormalAttr, normal);
  EXPECT_EQ(screen::Screen().ConsoleAttr, console);
  EXPECT_TRUE(screen::Screen().ColorStack.empty());
}

TEST_F(PickMenuTest, AnUntouchedMenuSleepsUntilItsKey) {
  hw->PushPause(5000);
  hw->PushKey(13);
  menu->Run();
  EXPECT_EQ(menu->Choice(), 1);
  EXPECT_EQ(hw->SpinningPolls(), 0) << "a loop that polls without waiting";
  EXPECT_LE(hw->Sleeps(), 2);
}

}  // namespace
