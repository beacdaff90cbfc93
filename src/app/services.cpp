#include "app/services.h"

#include "app/app_state.h"
#include "app/remedy.h"
#include "dialogs/message_box.h"
#include "errors/errors.h"
#include "forms/forms_state.h"
#include "menu/field_defs.h"
#include "platform/help/help_context.h"
#include "platform/process/program_exit.h"
#include "platform/storage/dbf_engine.h"
#include "screen/display.h"
#include "screen/input.h"

void StartServices() {
  platform::ForgetExitProcs();
  ResetAppState();
  platform::ResetHelpState();
  ClearFieldDefs();
  StartErrors();
  SetRemedyProc(&ControlRemedy);
  StartScreen();
  platform::AddExitProc(&EndScreen);
  StartInput();
  platform::AddExitProc(&EndInput);
  StartForms();
  StartMessageBoxes();
  // Added last so that it runs first: a table still open is closed while the screen can
  // still show a failure.
  platform::StartTables();
}
