// Keys a byte at a time, key events, and the help hook.
#include "screen/input_keys.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/help/help_context.h"
#include "screen/input_events.h"
#include "screen/mouse_zones.h"
#include "test_support.h"

namespace {
// Scan codes the help procedure was called with, in order. It lives outside the fixture because
// RecordHelp is a free function, so it outlasts a single test and has to be cleared.
std::vector<uint8_t> helpCalls;
// Stands in for the help screen: it notes the key and leaves the scan code it was handed
// unchanged.
void RecordHelp(uint8_t& scan) {
  helpCalls.push_back(scan);
}

class InputKeysTest : public HeadlessTest {
 protected:
  // The base class goes first, then the calls noted by an earlier test are dropped.
  void SetUp() override {
    HeadlessTest::SetUp();
    helpCalls.clear();
  }
  // Help as the start-up leaves it: F1, Alt-F1 and Shift-F1, switched on.
  static void HelpOn(uint8_t context) {
    platform::HelpState& help = platform::Help();
    help.Keys[0] = screen::kScanF1;
    help.Keys[1] = screen::kScanAltF1;
    help.Keys[2] = screen::kScanShiftF1;
    help.Proc = &RecordHelp;
    help.On = true;
    help.Context = context;
  }
};

TEST_F(InputKeysTest, GetKeyDeliversExtendedKeysAsZeroThenScanCode) {
  // The bytes are what successive GetKey calls must return. A lead byte of 0xE0 with a scan code
  // is turned into 0, so callers need to know only one form of extended key; 0xE0 with scan code 0
  // is the character itself and comes through as one byte.
  struct Case {
    const char* name;
    platform::BiosKey key;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"ordinary key", {'a', 0x1E}, {'a'}},
      {"extended key", {0, screen::kScanDown}, {0, screen::kScanDown}},
      {"enhanced key with 0xE0", {0xE0, screen::kScanUp}, {0, screen::kScanUp}},
      {"0xE0 typed as a character", {0xE0, 0}, {0xE0}},
  };
  for (const Case& c : cases) {
    hw->PushKey(c.key.Char, c.key.Scan);
    for (uint8_t expected : c.bytes) EXPECT_EQ(screen::GetKey(), expected) << c.name;
    EXPECT_FALSE(screen::KeyWaiting()) << c.name << ": nothing may be left after the key";
  }
}

TEST_F(InputKeysTest, AKeyOfNoCharacterAndNoScanCodeIsDropped) {
  // Delivered as it is, this key would read as the 0 that announces an extended key, and the
  // caller would then wait for a scan code that never comes.
  hw->PushKey(0, 0);
  EXPECT_FALSE(screen::KeyWaiting()) << "nothing but the empty key was typed";
  // Several empty keys in a row must all be skipped before the 'a' is found.
  hw->PushKey(0, 0);
  hw->PushKey(0, 0);
  hw->PushKey('a', 0x1E);
  EXPECT_EQ(screen::GetKey(), 'a');
  // The same for ReadEvent: it must pass over the empty key and take both bytes of the Down key
  // behind it.
  hw->PushKey(0, 0);
  hw->PushExtended(screen::kScanDown);
  screen::InputEvent event;
  screen::ReadEvent(event);
  EXPECT_EQ(event.Scan(), screen::kScanDown);
  EXPECT_FALSE(screen::KeyWaiting()) << "no second byte may be left waiting";
}

TEST_F(InputKeysTest, KeyWaitingCountsTheSecondByteOfAnExtendedKey) {
  // The key after F1 is not one of the help keys, so it reaches the reader whatever the help state
  // is.
  hw->PushExtended(screen::kScanF1 + 1);
  EXPECT_TRUE(screen::KeyWaiting());
  EXPECT_EQ(screen::GetKey(), 0);
  EXPECT_TRUE(screen::KeyWaiting()) << "the scan code still waits after the 0";
  EXPECT_EQ(screen::GetKey(), screen::kScanF1 + 1);
  EXPECT_FALSE(screen::KeyWaiting());
}

TEST_F(InputKeysTest, ReadEventFillsKeyRecords) {
  // In the expected records byte 0 holds the shift flags, byte 1 the kind (1 for a key), byte 2
  // the scan code and byte 3 the character. An ordinary key leaves its scan code out: 'a' has
  // 0x1E, yet byte 2 is 0. Extended keys fill byte 2 and leave byte 3 at 0.
  struct Case {
    const char* name;
    platform::BiosKey key;
    uint8_t shift;
    screen::InputEvent expected;
  } cases[] = {
      {"a", {'a', 0x1E}, 0, {{0, 1, 0, 97, 0, 0, 0, 0, 0, 0}}},
      {"Down", {0, screen::kScanDown}, 0, {{0, 1, 80, 0, 0, 0, 0, 0, 0, 0}}},
      {"Shift-Tab with left Shift held",
       {0, screen::kScanShiftTab},
       platform::kLeftShift,
       {{2, 1, 15, 0, 0, 0, 0, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    hw->SetShiftFlags(c.shift);
    hw->PushKey(c.key.Char, c.key.Scan);
    screen::InputEvent event;
    screen::ReadEvent(event);
    // Comparing the whole record also proves that the bytes a key does not use are set to 0.
    EXPECT_EQ(event.Bytes, c.expected.Bytes) << c.name;
  }
}

// A help key followed, after a moment, by 'z': where the hook fires the help procedure gets
// the key and the reader sees 'z'; elsewhere the reader gets the help key itself.
TEST_F(InputKeysTest, HelpHookFiresOnlyWhereHelpIsOffered) {
  // The help key fires only if help is on, the key is one of the three set in HelpOn, and the
  // context is one that offers help. Each unhooked case breaks just one of these conditions.
  struct Case {
    const char* name;
    uint8_t context;
    bool on;
    uint8_t scan;
    bool hooked;
  } cases[] = {
      {"pick menu (context 0)", platform::kHelpNone, true, screen::kScanF1, false},
      {"message box", platform::kHelpMessageBox, true, screen::kScanF1, true},
      {"form entry, Alt-F1", platform::kHelpForm, true, screen::kScanAltF1, true},
      {"WaitKey, Shift-F1", platform::kHelpWaitKey, true, screen::kScanShiftF1, true},
      {"help text editor (8)", platform::kHelpEditor, true, screen::kScanF1, false},
      {"help text editor (9)", platform::kHelpEditorToo, true, screen::kScanF1, false},
      {"help switched off", platform::kHelpMessageBox, false, screen::kScanF1, false},
      {"F2 is no help key", platform::kHelpMessageBox, true, screen::kScanF1 + 1, false},
  };
  for (const Case& c : cases) {
    helpCalls.clear();
    HelpOn(c.context);
    platform::Help().On = c.on;
    hw->PushExtended(c.scan);
    // Without the pause the 'z' would already be in the buffer with the help key and be thrown
    // away with it.
    hw->PushPause(200);
    hw->PushKey('z');
    screen::InputEvent event;
    screen::ReadEvent(event);
    if (c.hooked) {
      EXPECT_EQ(helpCalls, std::vector<uint8_t>{c.scan}) << c.name;
      EXPECT_EQ(event.Char(), 'z') << c.name << ": the help key reached the reader";
    } else {
      EXPECT_TRUE(helpCalls.empty()) << c.name;
      EXPECT_EQ(event.Scan(), c.scan) << c.name;
      // Takes the 'z' out so that the next case starts with no key waiting.
      screen::GetKey();  // the 'z'
    }
  }
}

TEST_F(InputKeysTest, HelpKeyThrowsAwayWhatWasTypedAheadOfIt) {
  HelpOn(platform::kHelpMessageBox);
  hw->PushExtended(screen::kScanF1);
  hw->PushText("xy");
  // Only what comes after this pause survives, so 'q' is the first key the reader gets.
  hw->PushPause(200);
  hw->PushKey('q');
  EXPECT_EQ(screen::GetKey(), 'q') << "x and y were in the buffer with F1 and must be lost";
  EXPECT_EQ(helpCalls, std::vector<uint8_t>{screen::kScanF1});
}

TEST_F(InputKeysTest, WaitKeyEndsOnAKeyOrAClickAndWritesItsText) {
  hw->PushKey('k');
  screen::WaitKey("Press a key");
  EXPECT_EQ(hw->Text(1, 1, 11), "Press a key");
  EXPECT_FALSE(screen::KeyWaiting()) << "the key is thrown away";
  EXPECT_EQ(platform::Help().Context, platform::kHelpNone);

  // Press and release are two script entries; both must have been played for the script to be
  // empty at the end.
  hw->PushMouse(2, 70, 20);  // right button
  hw->PushMouse(0, 70, 20);
  screen::WaitKey("");
  EXPECT_TRUE(hw->ScriptEmpty());
}

// Each way of waiting for a key sleeps through a pause in one go, without polling on.
TEST_F(InputKeysTest, WaitingForAKeySleepsUntilItComes) {
  struct Case {
    const char* name;
    void (*wait)();
  } cases[] = {
      {"GetKey", [] { screen::GetKey(); }},
      {"ReadEvent",
       [] {
         screen::InputEvent event;
         screen::ReadEvent(event);
       }},
      {"WaitKey", [] { screen::WaitKey(""); }},
  };
  for (const Case& c : cases) {
    // A new start for each case, so that the sleeps and polls counted below belong to that case
    // alone.
    Start();
    hw->PushPause(5000);
    hw->PushKey('a');
    uint32_t start = hw->Millis();
    c.wait();
    // The three checks belong together: the full 5000 ms pass, no poll spins, and a single sleep
    // covers the wait. A loop of short sleeps would meet the first but not the last.
    EXPECT_EQ(hw->Millis() - start, 5000u) << c.name;
    EXPECT_EQ(hw->SpinningPolls(), 0) << c.name;
    EXPECT_EQ(hw->Sleeps(), 1) << c.name;
  }
}

}  // namespace
