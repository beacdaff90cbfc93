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
  InputEvent NextEvent() {
    InputEvent event;
    ReadEvent(event);
    return event;
  }
  // A sentinel key after the mouse script: an event that is not the key came from a zone.
  InputEvent NextEventBeforeKey() {
    hw->PushKey('#');
    return NextEvent();
  }
  static bool OurRoutineInstalled() {
    platform::MouseHandler current = platform::MouseDriverExchange({});
    platform::MouseDriverExchange(current);
    return current.Routine != nullptr;
  }
};

TEST_F(InputMouseTest, MouseEventRecordHoldsPositionsBitsKeyAndShiftState) {
  SetTextWindow(11, 3, 70, 20);
  hw->SetShiftFlags(platform::kCtrl);
  AddMouseZone(20, 10, 40, 14, 0x1234, kLeftUp);
  ActivateMouseZones();
  hw->PushClick(30, 12);
  InputEvent e = NextEvent();
  EXPECT_EQ(e.Bytes,
            (std::array<uint8_t, 10>{platform::kCtrl, 2, 30, 12, 20, 10, 0x04, 0x34, 0x12, 0}));
}

TEST_F(InputMouseTest, ZoneMaskDecidesWhichButtonEventsAnswer) {
  struct Case {
    const char* name;
    uint8_t mask;
    uint8_t buttons;    // held during the click
    uint8_t firstBits;  // of the first event; 0 for none before the key
  } cases[] = {
      {"release zone, left click", kLeftUp, 1, kLeftUp},
      {"press zone, left click", kLeftDown, 1, kLeftDown},
      {"press or release zone", kLeftDown | kLeftUp, 1, kLeftDown},
      {"release zone, right click", kLeftUp, 2, 0},
      {"right release zone, right click", kRightUp, 2, kRightUp},
      {"middle press zone", kMiddleDown, 4, kMiddleDown},
  };
  for (const Case& c : cases) {
    Start();
    AddMouseZone(1, 1, 80, 25, 7, c.mask);
    ActivateMouseZones();
    hw->PushMouse(c.buttons, 5, 5);
    hw->PushMouse(0, 5, 5);
    InputEvent e = NextEventBeforeKey();
    if (c.firstBits == 0) {
      EXPECT_EQ(e.Kind(), kKeyEvent) << c.name << ": no zone event expected";
    } else {
      EXPECT_EQ(e.Kind(), kMouseEvent) << c.name;
      EXPECT_EQ(e.ButtonBits(), c.firstBits) << c.name;
      EXPECT_EQ(e.ZoneKey(), 7) << c.name;
    }
  }
}

TEST_F(InputMouseTest, LastAddedZoneWinsWhereZonesOverlap) {
  AddMouseZone(1, 1, 80, 25, 1, kLeftUp);
  AddMouseZone(10, 10, 20, 10, 2, kLeftUp);
  ActivateMouseZones();
  hw->PushClick(15, 10);
  EXPECT_EQ(NextEvent().ZoneKey(), 2);
  hw->PushClick(30, 10);
  EXPECT_EQ(NextEvent().ZoneKey(), 1);
  hw->PushClick(20, 11);
  EXPECT_EQ(NextEvent().ZoneKey(), 1) << "row 11 lies below the small zone";
}

TEST_F(InputMouseTest, MovesWithoutButtonsGiveNoEvent) {
  AddMouseZone(1, 1, 80, 25, 1, 0x7E);
  ActivateMouseZones();
  hw->PushMouse(0, 10, 10);
  hw->PushMouse(0, 20, 20);
  EXPECT_EQ(NextEventBeforeKey().Kind(), kKeyEvent);
}

TEST_F(InputMouseTest, DoubleClickIsASecondReleaseWithinFiveTicks) {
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
    AddMouseZone(1, 1, 80, 25, 9, kLeftUp);
    ActivateMouseZones();
    hw->PushClick(3, 3);
    EXPECT_FALSE(NextEvent().DoubleClick()) << c.name << ": first click";
    if (c.pauseMillis != 0) hw->PushPause(c.pauseMillis);
    hw->PushClick(3, 3);
    EXPECT_EQ(NextEvent().DoubleClick(), c.doubled) << c.name;
  }
}

TEST_F(InputMouseTest, TwoHidesNeedTwoShows) {
  AddMouseZone(1, 1, 80, 25, 1, kLeftUp);
  ActivateMouseZones();
  ASSERT_TRUE(platform::MouseDriverPointerShown()) << "active zones show the pointer";
  HideMouse();
  HideMouse();
  ShowMouse();
  EXPECT_FALSE(platform::MouseDriverPointerShown());
  EXPECT_FALSE(Screen().Input.PointerShown);
  ShowMouse();
  EXPECT_TRUE(platform::MouseDriverPointerShown());
  ShowMouse();
  EXPECT_EQ(Screen().Input.PointerCounter, 0) << "the count never rises above 0";
  HideMouse();
  EXPECT_FALSE(platform::MouseDriverPointerShown()) << "one hide after extra shows hides";
}

TEST_F(InputMouseTest, PushMouseParksActiveZonesAndPopMouseBringsThemBack) {
  AddMouseZone(1, 1, 80, 25, 5, kLeftUp);
  ActivateMouseZones();
  PushMouse();
  EXPECT_FALSE(OurRoutineInstalled()) << "parked zones give the driver its routine back";
  EXPECT_FALSE(platform::MouseDriverPointerShown());
  hw->PushClick(3, 3);
  EXPECT_EQ(NextEventBeforeKey().Kind(), kKeyEvent) << "parked zones must not answer";
  PopMouse();
  EXPECT_TRUE(OurRoutineInstalled());
  EXPECT_TRUE(platform::MouseDriverPointerShown());
  hw->PushClick(3, 3);
  EXPECT_EQ(NextEvent().ZoneKey(), 5);
}

TEST_F(InputMouseTest, ClearMouseZonesStopsReportingAndForgetsTheZones) {
  AddMouseZone(1, 1, 80, 25, 5, kLeftUp);
  ActivateMouseZones();
  ClearMouseZones();
  EXPECT_FALSE(OurRoutineInstalled());
  EXPECT_TRUE(Screen().Input.Zones.empty());
  ActivateMouseZones();
  EXPECT_FALSE(OurRoutineInstalled()) << "nothing to activate without zones";
}

TEST_F(InputMouseTest, DisabledMouseDoesNothingAndRaisesNothing) {
  SetMouseEnabled(false);
  EXPECT_EQ(ExitCodeOf([] {
              PushMouse();
              PopMouse();
              PopMouse();
            }),
            -1);
  EXPECT_TRUE(Screen().Input.MouseStack.empty());
  AddMouseZone(1, 1, 80, 25, 5, kLeftUp);
  EXPECT_TRUE(Screen().Input.Zones.empty());
  int col = -1, row = -1;
  GetMousePos(col, row);
  EXPECT_EQ(col, 0);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(MouseButtons(), 0);
}

TEST_F(InputMouseTest, PopMouseOnAnEmptyStackIsError218) {
  EXPECT_EQ(ExitCodeOf([] { PopMouse(); }), 218);
  EXPECT_EQ(hw->Farewell().at(3), "Empty mouse stack [PopMouse]");
}

TEST_F(InputMouseTest, PointerPositionIsInCellsOfEightPixels) {
  SetMousePos(10, 5);
  int col = 0, row = 0;
  GetMousePos(col, row);
  EXPECT_EQ(col, 10);
  EXPECT_EQ(row, 5);
  hw->PushMouse(3, 40, 12);
  hw->PushKey('#');
  GetKey();
  EXPECT_EQ(MouseButtons(), 3);
  GetMousePos(col, row);
  EXPECT_EQ(col, 40);
  EXPECT_EQ(row, 12);
}

TEST_F(InputMouseTest, WithoutAMouseDriverKeysStillWork) {
  platform::HeadlessOptions options;
  options.Mouse = false;
  Start(options);
  EXPECT_FALSE(MousePresent());
  AddMouseZone(1, 1, 80, 25, 5, kLeftUp);
  ActivateMouseZones();
  EXPECT_FALSE(OurRoutineInstalled());
  hw->PushClick(3, 3);
  EXPECT_EQ(NextEventBeforeKey().Char(), '#');
}

}  // namespace
