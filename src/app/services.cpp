#include "app/services.h"

#include "app/app_state.h"
#include "errors/errors.h"
#include "forms/forms_state.h"
#include "platform/help_context.h"
#include "platform/program_exit.h"
#include "screen/display.h"
#include "screen/input.h"

void StartServices() {
  platform::ForgetExitProcs();
  ResetAppState();
  platform::ResetHelpState();
  StartErrors();
  StartScreen();
  platform::AddExitProc(&EndScreen);
  StartInput();
  platform::AddExitProc(&EndInput);
  StartForms();
}
