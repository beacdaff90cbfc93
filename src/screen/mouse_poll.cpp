#include "screen/mouse_poll.h"

#include "platform/console/console.h"
#include "screen/input_state.h"
#include "screen/screen_state.h"

namespace screen {

namespace {

// Down bits for the buttons held now, release bits for those held at the previous report.
uint8_t ButtonEventBitsOf(uint16_t buttons) {
  static constexpr struct {
    uint16_t Button;
    uint8_t Down, Up;
    bool InputState::*WasDown;
  } kButtons[] = {{1, kLeftDown, kLeftUp, &InputState::LeftWasDown},
                  {2, kRightDown, kRightUp, &InputState::RightWasDown},
                  {4, kMiddleDown, kMiddleUp, &InputState::MiddleWasDown}};
  uint8_t bits = 0;
  for (const auto& b : kButtons) {
    bool down = (buttons & b.Button) != 0;
    if (down) bits |= b.Down;
    if (!down && In().*b.WasDown) bits |= b.Up;
    In().*b.WasDown = down;
  }
  return bits;
}

const uint8_t kReleaseBits = kLeftUp | kRightUp | kMiddleUp;

// A release counts as the second of a double click when the zone's previous release came
// at most DoubleClickTicks before. The tick count goes back to 0 at midnight, so the
// distance is taken around the day.
bool IsDoubleClick(MouseZone& zone, uint8_t bits) {
  if ((bits & ~kReleaseBits) != 0) return false;
  uint32_t now = platform::TheConsole().Ticks();
  uint32_t since = now >= zone.LastRelease ? now - zone.LastRelease
                                           : now + platform::kTicksPerDay - zone.LastRelease;
  zone.LastRelease = now;
  return since <= kDoubleClickTicks;
}

MouseZone* ZoneHit(int col, int row, uint8_t bits) {
  if (bits == 0) return nullptr;
  for (MouseZone& zone : In().Zones) {
    if (col >= zone.X1 && col <= zone.X2 && row >= zone.Y1 && row <= zone.Y2 &&
        (bits & ~zone.Mask) == 0) {
      return &zone;
    }
  }
  return nullptr;
}
}  // namespace

bool MouseUsable() {
  return In().MouseEnabled && In().MousePresent;
}

void StoreDriverEvent(uint16_t condition, uint16_t buttons, uint16_t x, uint16_t y) {
  DriverEvent& d = In().Driver;
  d.Condition = condition;
  d.Buttons = buttons;
  d.X = x;
  d.Y = y;
  d.Pending = true;
}

void PollMouse() {
  DriverEvent report = In().Driver;
  In().Driver.Pending = false;
  int col = report.X / 8 + 1;
  int row = report.Y / 8 + 1;
  uint8_t bits = ButtonEventBitsOf(report.Buttons);
  MouseZone* zone = In().Zones.empty() ? nullptr : ZoneHit(col, row, bits);
  if (zone == nullptr) return;
  const TextWindowRect& w = Screen().Window;
  auto& e = In().PendingMouse.Bytes;
  e[0] = platform::TheConsole().ShiftFlags();
  e[1] = kMouseEvent;
  e[2] = static_cast<uint8_t>(col);
  e[3] = static_cast<uint8_t>(row);
  e[4] = static_cast<uint8_t>(col - w.X1 + 1);
  e[5] = static_cast<uint8_t>(row - w.Y1 + 1);
  e[6] = bits;
  e[7] = static_cast<uint8_t>(zone->Key & 0xFF);
  e[8] = static_cast<uint8_t>(zone->Key >> 8);
  e[9] = IsDoubleClick(*zone, bits) ? 1 : 0;
}

}  // namespace screen
