// The pointer's visibility and position, the mouse switches, and the input layer's start
// and end; the pointer part of input.h.
#include "platform/console/console.h"
#include "platform/console/mouse_driver.h"
#include "screen/display.h"
#include "screen/input.h"
#include "screen/input_state.h"
#include "screen/mouse_poll.h"
#include "screen/screen_state.h"

void ShowMouse() {
  if (!MouseUsable()) return;
  platform::MouseDriverShow();
  // The count stops at 0, so a surplus show leaves no credit that a later hide would have to use
  // up: from -1, two shows give 0, and one hide then gives -1 and a hidden pointer.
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
  // The driver counts pixels from 0: column 10 is sent as 72, and GetMousePos turns 72 back into
  // 72 / 8 + 1 = 10.
  platform::MouseDriverSetPos(static_cast<uint16_t>((col - 1) * 8),
                              static_cast<uint16_t>((row - 1) * 8));
}

void GetMousePos(int& col, int& row) {
  // 0, 0 is the answer without a usable mouse; real cells count from 1.
  col = row = 0;
  if (!MouseUsable()) return;
  uint16_t buttons = 0, x = 0, y = 0;
  platform::MouseDriverGetState(buttons, x, y);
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

void StartInput() {
  In() = InputState{};
  if (!In().MouseEnabled) return;
  int buttons = platform::MouseDriverReset();
  // With MousePresent left false, MouseUsable makes the other mouse calls do nothing.
  if (buttons == 0) return;
  In().MousePresent = true;
  // For 25 rows the limit is 192, the top pixel of the last row.
  platform::MouseDriverSetVerticalRange(0, static_cast<uint16_t>((ScreenRows() - 1) * 8));
  platform::TheConsole().SetMouseReporting(true);
}

void EndInput() {
  // This tests MousePresent and not MouseEnabled, so the driver gets its earlier routine back even
  // after SetMouseEnabled(false).
  ClearMouseZones();
  if (In().MousePresent && platform::ConsoleInstalled()) {
    platform::TheConsole().SetMouseReporting(false);
  }
}
