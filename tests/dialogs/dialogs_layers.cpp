// The dialog tests: the layers up to the screen, then the message boxes.
#include "dialogs/box_settings.h"
#include "errors/errors.h"
#include "platform/help/help_context.h"
#include "platform/process/program_exit.h"
#include "platform/storage/dbf_engine.h"
#include "screen/screen_layer.h"
#include "test_support.h"

void StartLayersUnderTest() {
  platform::ForgetExitProcs();
  platform::ResetHelpState();
  errors::StartErrors();
  screen::StartScreenLayer();
  dialogs::StartMessageBoxes();
  platform::StartTables();
}
