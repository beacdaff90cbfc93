#include "screen/screen_layer.h"

#include "platform/process/program_exit.h"
#include "screen/display.h"
#include "screen/input_start.h"

void StartScreenLayer() {
  StartScreen();
  platform::AddExitProc(&EndScreen);
  StartInput();
  platform::AddExitProc(&EndInput);
}
