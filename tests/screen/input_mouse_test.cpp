// Mouse zones, mouse events, the pointer count and the stack of mouse states.
#include <gtest/gtest.h>

#include "platform/console/mouse_driver.h"
#include "screen/console_ops.h"
#include "screen/input_events.h"
#include "screen/input_keys.h"
#include "screen/mouse_pointer.h"
#include "screen/mouse_zones.h"
#include "screen/screen_state.h"
#include "test_support.h"

namespace {

class InputMouseTest : public HeadlessTest {
 protected:
  // The next event, read after the script so far has been played.
  screen::InputEvent NextEvent() {
    screen::InputEvent event;
    screen::ReadEvent(event);
    return event;
  }
  // A sentinel key after the mouse script: an event that is not the key came from a zone.
  screen::InputEvent NextEventBeforeKey() {
    // The key goes to the end of the script, so a test that expects no mouse event still gets an
    // event and does not wait on.
    hw->PushKey('#');
    return NextEvent();
  }
  // The driver is asked by exchange only: handing it an empty handler returns the current one,
  // which goes straight back so that the question changes nothing.
  static bool OurRoutineInstalled() {
    platform::MouseHandler current = platform::MouseDriverExchange({});
    platform::MouseDriverExchange(current);
    return current.Routine != nullptr;
  }
};

TEST_F(InputMouseTest, MouseEventRecordHoldsPositionsBitsKeyAndShiftState) {
  // The window starts at column 11, row 3, so that screen and window positions differ. The click
  // at 30, 12 is recorded as it is, and the 20, 10 after it match 30 - 11 + 1 and 12 - 3 + 1.
  screen::SetTextWindow(11, 3, 70, 20);
  hw->SetShiftFlags(platform::kCtrl);
  // The zone key has two different bytes to show their order in the record: 0x1234 is stored as
  // 0x34, 0x12.
  screen::AddMouseZone(20, 10, 40, 14, 0x1234, screen::kLeftUp);
  screen::ActivateMouseZones();
  hw->PushClick(30, 12);
  screen::InputEvent e = NextEvent();
  EXPECT_EQ(e.Bytes,
            (std::array<uint8_t, 10>{platform::kCtrl, 2, 30, 12, 20, 10, 0x04, 0x34, 0x12, 0}));
}

TEST_F(InputMouseTest, ZoneMaskDecidesWhichButtonEventsAnswer) {
  // A zone answers only if its mask holds the bit of the event. With both press and release in the
  // mask one click gives two events, and the press must come first.
  struct Case {
    const char* name;
    uint8_t mask;
    uint8_t buttons;    // held during the click
    uint8_t firstBits;  // of the first event; 0 for none before the key
  } cases[] = {
      {"release zone, left click", screen::kLeftUp, 1, screen::kLeftUp},
      {"press zone, left click", screen::kLeftDown, 1, screen::kLeftDown},
      {"press or release zone", screen::kLeftDown | screen::kLeftUp, 1, screen::kLeftDown},
      {"release zone, right click", screen::kLeftUp, 2, 0},
      {"right release zone, right click", screen::kRightUp, 2, screen::kRightUp},
      {"middle press zone", screen::kMiddleDown, 4, screen::kMiddleDown},
  };
  for (const Case& c : cases) {
    // Starts afresh, since the press or release case leaves the release and the key unread.
    Start();
    screen::AddMouseZone(1, 1, 80, 25, 7, c.mask);
    screen::ActivateMouseZones();
    hw->PushMouse(c.buttons, 5, 5);
    hw->PushMouse(0, 5, 5);
    screen::InputEvent e = NextEventBeforeKey();
    // Here the first event has to be the sentinel key, which shows that the click was passed over.
    if (c.firstBits == 0) {
      EXPECT_EQ(e.Kind(), screen::kKeyEvent) << c.name << ": no zone event expected";
    } else {
      EXPECT_EQ(e.Kind(), screen::kMouseEvent) << c.name;
      EXPECT_EQ(e.ButtonBits(), c.firstBits) << c.name;
      EXPECT_EQ(e.ZoneKey(), 7) << c.name;
    }
  }
}

TEST_F(InputMouseTest, LastAddedZoneWinsWhereZonesOverlap) {
  // The large zone is added first; in the opposite order it would cover the small one everywhere.
  screen::AddMouseZone(1, 1, 80, 25, 1, screen::kLeftUp);
  screen::AddMouseZone(10, 10, 20, 10, 2, screen::kLeftUp);
  screen::ActivateMouseZones();
  hw->PushClick(15, 10);
  EXPECT_EQ(NextEvent().ZoneKey(), 2);
  hw->PushClick(30, 10);
  EXPECT_EQ(NextEvent().ZoneKey(), 1);
  hw->PushClick(20, 11);
  EXPECT_EQ(NextEvent().ZoneKey(), 1) << "row 11 lies below the small zone";
}

TEST_F(InputMouseTest, MovesWithoutButtonsGiveNoEvent) {
  // Even a zone with six bits set in its mask gets nothing from a pointer that moves with no
  // button held.
  screen::AddMouseZone(1, 1, 80, 25, 1, 0x7E);
  screen::ActivateMouseZones();
  hw->PushMouse(0, 10, 10);
  hw->PushMouse(0, 20, 20);
  EXPECT_EQ(NextEventBeforeKey().Kind(), screen::kKeyEvent);
}

TEST_F(InputMouseTest, DoubleClickIsASecondReleaseWithinFiveTicks) {
  // A tick is about 55 ms, so 220 ms is 4 ticks and counts as double, while a second is about 18
  // and does not. The BIOS tick count begins again at midnight, so the last two cases check that a
  // later release with a smaller count is still measured properly: 220 ms on is a double click, an
  // hour on is not.
  struct Case {
    const char* name;
    uint32_t startMillis;
    unsigned pauseMillis;
    bool doubled;
  } cases[] = {
      {"at once", 8 * 3600 * 1000, 0, true},
      {"after 220 ms (4 ticks)", 8 * 3600 * 1000, 220, true},
      {"after one second", 8 * 3600 * 1000, 1000, false},
      {"just over midnight", 86430000 + 600, 220, true},
      {"an hour later, past midnight", 86430000, 3600 * 1000, false},
  };
  for (const Case& c : cases) {
    platform::HeadlessOptions options;
    options.StartMillis = c.startMillis;
    Start(options);
    screen::AddMouseZone(1, 1, 80, 25, 9, screen::kLeftUp);
    screen::ActivateMouseZones();
    hw->PushClick(3, 3);
    // A first click has no earlier release to pair with, so it must never be reported as double.
    EXPECT_FALSE(NextEvent().DoubleClick()) << c.name << ": first click";
    if (c.pauseMillis != 0) hw->PushPause(c.pauseMillis);
    hw->PushClick(3, 3);
    EXPECT_EQ(NextEvent().DoubleClick(), c.doubled) << c.name;
  }
}

TEST_F(InputMouseTest, TwoHidesNeedTwoShows) {
  screen::AddMouseZone(1, 1, 80, 25, 1, screen::kLeftUp);
  screen::ActivateMouseZones();
  ASSERT_TRUE(platform::MouseDriverPointerShown()) << "active zones show the pointer";
  // Two hides take the count from 0 to -2. The first show brings it only to -1, so the pointer
  // stays hidden until the second.
  screen::HideMouse();
  screen::HideMouse();
  screen::ShowMouse();
  EXPECT_FALSE(platform::MouseDriverPointerShown());
  EXPECT_FALSE(screen::Screen().Input.PointerShown);
  screen::ShowMouse();
  EXPECT_TRUE(platform::MouseDriverPointerShown());
  // One show too many. If it were counted, the single hide below would only bring the count back
  // to 0 and the pointer would stay visible.
  screen::ShowMouse();
  EXPECT_EQ(screen::Screen().Input.PointerCounter, 0) << "the count never rises above 0";
  screen::HideMouse();
  EXPECT_FALSE(platform::MouseDriverPointerShown()) << "one hide after extra shows hides";
}

TEST_F(InputMouseTest, PushMouseParksActiveZonesAndPopMouseBringsThemBack) {
  screen::AddMouseZone(1, 1, 80, 25, 5, screen::kLeftUp);
  screen::ActivateMouseZones();
  screen::PushMouse();
  EXPECT_FALSE(OurRoutineInstalled()) << "parked zones give the driver its routine back";
  EXPECT_FALSE(platform::MouseDriverPointerShown());
  // The zone covers the whole screen, so only its being parked can keep this click from giving an
  // event.
  hw->PushClick(3, 3);
  EXPECT_EQ(NextEventBeforeKey().Kind(), screen::kKeyEvent) << "parked zones must not answer";
  screen::PopMouse();
  EXPECT_TRUE(OurRoutineInstalled());
  EXPECT_TRUE(platform::MouseDriverPointerShown());
  hw->PushClick(3, 3);
  EXPECT_EQ(NextEvent().ZoneKey(), 5);
}

TEST_F(InputMouseTest, ClearMouseZonesStopsReportingAndForgetsTheZones) {
  screen::AddMouseZone(1, 1, 80, 25, 5, screen::kLeftUp);
  screen::ActivateMouseZones();
  screen::ClearMouseZones();
  EXPECT_FALSE(OurRoutineInstalled());
  EXPECT_TRUE(screen::Screen().Input.Zones.empty());
  // With an empty zone list this must not install the routine.
  screen::ActivateMouseZones();
  EXPECT_FALSE(OurRoutineInstalled()) << "nothing to activate without zones";
}

TEST_F(InputMouseTest, DisabledMouseDoesNothingAndRaisesNothing) {
  screen::SetMouseEnabled(false);
  // The second pop has no push to match. With the mouse enabled that is a fatal error, so the -1
  // shows that a disabled mouse skips the stack altogether.
  EXPECT_EQ(ExitCodeOf([] {
              screen::PushMouse();
              screen::PopMouse();
              screen::PopMouse();
            }),
            -1);
  EXPECT_TRUE(screen::Screen().Input.MouseStack.empty());
  screen::AddMouseZone(1, 1, 80, 25, 5, screen::kLeftUp);
  EXPECT_TRUE(screen::Screen().Input.Zones.empty());
  // Starts from -1 to show that the call itself writes the zeros and does not leave the variables
  // alone.
  int col = -1, row = -1;
  screen::GetMousePos(col, row);
  EXPECT_EQ(col, 0);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(screen::MouseButtons(), 0);
}

TEST_F(InputMouseTest, PopMouseOnAnEmptyStackIsError218) {
  EXPECT_EQ(ExitCodeOf([] { screen::PopMouse(); }), 218);
  // Index 3 is the fourth line of the report, the one that holds the message.
  EXPECT_EQ(hw->Farewell().at(3), "Empty mouse stack [PopMouse]");
}

TEST_F(InputMouseTest, PointerPositionIsInCellsOfEightPixels) {
  screen::SetMousePos(10, 5);
  int col = 0, row = 0;
  screen::GetMousePos(col, row);
  EXPECT_EQ(col, 10);
  EXPECT_EQ(row, 5);
  hw->PushMouse(3, 40, 12);
  // The script is played only while something reads input. Waiting for this key takes it past the
  // mouse entry, so the position and buttons asked for below are the new ones.
  hw->PushKey('#');
  screen::GetKey();
  EXPECT_EQ(screen::MouseButtons(), 3);
  screen::GetMousePos(col, row);
  EXPECT_EQ(col, 40);
  EXPECT_EQ(row, 12);
}

TEST_F(InputMouseTest, WithoutAMouseDriverKeysStillWork) {
  platform::HeadlessOptions options;
  options.Mouse = false;
  Start(options);
  EXPECT_FALSE(screen::MousePresent());
  screen::AddMouseZone(1, 1, 80, 25, 5, screen::kLeftUp);
  screen::ActivateMouseZones();
  EXPECT_FALSE(OurRoutineInstalled());
  // The click is still scripted, but without a driver nobody reports it and the key is the first
  // event.
  hw->PushClick(3, 3);
  EXPECT_EQ(NextEventBeforeKey().Char(), '#');
}

}  // namespace
