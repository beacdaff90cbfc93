// The menu tests: the layers up to the screen, then the field definitions.
#include "errors/errors.h"
#include "menu/field_defs.h"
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
  menu::ClearFieldDefs();
  platform::StartTables();
}
