// The input layer's program-wide state: the key reader's memory, the mouse zones, the
// driver's last report, and the stack of parked mouse states.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/console/console.h"
#include "platform/console/mouse_driver.h"
#include "screen/input_events.h"

namespace screen {

// A rectangle of the screen where a click stands for a key.
struct MouseZone {
  uint8_t X1 = 0, Y1 = 0, X2 = 0;  // absolute screen columns and rows, corners included
  uint16_t Y2 = 0;
  uint16_t Key = 0;          // never 0: a zero key word means "no event"
  uint8_t Mask = 0;          // button event bits this zone answers to
  uint32_t LastRelease = 0;  // tick count of the zone's last release, for double clicks
};

// What the event routine stores for the next poll; written at any moment by the driver.
struct DriverEvent {
  uint16_t Condition = 0;
  uint16_t Buttons = 0;
  uint16_t X = 0, Y = 0;  // pixels, eight to a cell
  bool Pending = false;
};

// One parked mouse state of PushMouse.
struct SavedMouseState {
  std::deque<MouseZone> Zones;
  bool ZonesActive = false;
  platform::MouseHandler Previous;  // the driver's routine before ours
  int Col = 0, Row = 0;             // pointer position when parked
};

constexpr uint32_t kDoubleClickTicks = 5;

struct InputState {
  // Keys.
  bool ExtendedPending = false;  // GetKey returned 0; the scan code comes next
  uint8_t PendingScan = 0;

  // Mouse.
  bool MouseEnabled = true;
  bool MousePresent = false;
  std::deque<MouseZone> Zones;  // the front zone is tested first
  bool ZonesActive = false;
  platform::MouseHandler Previous;  // what ActivateMouseZones took from the driver
  DriverEvent Driver;
  bool LeftWasDown = false, RightWasDown = false, MiddleWasDown = false;
  InputEvent PendingMouse;  // zone key word 0: nothing pending
  int PointerCounter = 0;   // mirrors the driver's show/hide count; never above 0
  bool PointerShown = false;
  std::vector<SavedMouseState> MouseStack;
};

}  // namespace screen
