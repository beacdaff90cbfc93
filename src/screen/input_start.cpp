/*
 * Sets the input state to its first values, looks for a mouse and turns its reports on; the end
 * takes the zones and the reports away again.
 */
#include "screen/input_start.h"

#include "platform/console/console.h"
#include "platform/console/mouse_driver.h"
#include "screen/display.h"
#include "screen/input_state.h"
#include "screen/mouse_zones.h"
#include "screen/screen_state.h"

namespace screen {

void StartInput() {
  In() = InputState{};
  if (!In().MouseEnabled) return;
  int buttons = platform::MouseDriverReset();
  if (buttons == 0) return;
  In().MousePresent = true;
  // Eight pixels to a cell: 25 rows give 0 to 192, the top of the last row.
  platform::MouseDriverSetVerticalRange(0, static_cast<uint16_t>((ScreenRows() - 1) * 8));
  platform::TheConsole().SetMouseReporting(true);
}

void EndInput() {
  ClearMouseZones();
  if (In().MousePresent && platform::ConsoleInstalled()) {
    platform::TheConsole().SetMouseReporting(false);
  }
}

}  // namespace screen
