/*
 * Starts the display before the input, because StartInput takes the mouse's vertical range from
 * the screen's row count.
 */
#include "screen/screen_layer.h"

#include "platform/process/program_exit.h"
#include "screen/display.h"
#include "screen/input_start.h"

namespace screen {

void StartScreenLayer() {
  StartScreen();
  platform::AddExitProc(&EndScreen);
  StartInput();
  platform::AddExitProc(&EndInput);
}

}  // namespace screen
