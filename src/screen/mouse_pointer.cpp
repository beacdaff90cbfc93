/*
 * Translates between the driver's pixels and screen cells counted from 1, and mirrors the driver's
 * show and hide count in the input state. Whatever reaches the driver asks MouseUsable first.
 */
#include "screen/mouse_pointer.h"

#include "platform/console/mouse_driver.h"
#include "screen/input_state.h"
#include "screen/mouse_poll.h"
#include "screen/screen_state.h"

namespace screen {

void ShowMouse() {
  if (!MouseUsable()) return;
  platform::MouseDriverShow();
  // The count stops at 0. Two hides make it -2, and one show only brings it to -1, so PointerShown
  // stays false until the second.
  if (In().PointerCounter < 0) ++In().PointerCounter;
  In().PointerShown = In().PointerCounter == 0;
}

void HideMouse() {
  if (!MouseUsable()) return;
  platform::MouseDriverHide();
  --In().PointerCounter;
  In().PointerShown = In().PointerCounter == 0;
}

void SetMousePos(int col, int row) {
  if (!MouseUsable()) return;
  platform::MouseDriverSetPos(static_cast<uint16_t>((col - 1) * 8),
                              static_cast<uint16_t>((row - 1) * 8));
}

void GetMousePos(int& col, int& row) {
  col = row = 0;
  if (!MouseUsable()) return;
  uint16_t buttons = 0, x = 0, y = 0;
  platform::MouseDriverGetState(buttons, x, y);
  // Pixels 0 to 7 are column 1 and 632 is column 80.
  col = x / 8 + 1;
  row = y / 8 + 1;
}

uint8_t MouseButtons() {
  if (!MouseUsable()) return 0;
  uint16_t buttons = 0, x = 0, y = 0;
  platform::MouseDriverGetState(buttons, x, y);
  return static_cast<uint8_t>(buttons);
}

bool MousePresent() {
  return In().MousePresent;
}
bool MouseEnabled() {
  return In().MouseEnabled;
}
void SetMouseEnabled(bool on) {
  In().MouseEnabled = on;
}

}  // namespace screen
