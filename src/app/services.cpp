#include "app/services.h"

#include "app/app_state.h"
#include "app/remedy.h"
#include "dialogs/box_settings.h"
#include "dialogs/help_system.h"
#include "errors/errors.h"
#include "forms/forms_start.h"
#include "forms/get_levels.h"
#include "menu/field_defs.h"
#include "platform/help/help_context.h"
#include "platform/process/program_exit.h"
#include "platform/storage/dbf_engine.h"
#include "screen/screen_layer.h"

namespace app {

// Layer by layer from the bottom; the test program of each layer starts the same layers up
// to its own, in this order.
void StartServices() {
  platform::ForgetExitProcs();
  platform::ResetHelpState();
  errors::StartErrors();
  errors::SetRemedyProc(&ControlRemedy);
  screen::StartScreenLayer();
  forms::StartForms();
  dialogs::StartMessageBoxes();
  menu::ClearFieldDefs();
  ResetAppState();
  dialogs::SetHelpLevelProcs(&forms::PushGetLevel, &forms::PopGetLevel);
  // Added last so that it runs first: a table still open is closed while the screen can
  // still show a failure.
  platform::StartTables();
}

}  // namespace app
