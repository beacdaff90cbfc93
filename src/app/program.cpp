#include "app/program.h"

#include "app/app_state.h"
#include "app/confirm_exit.h"
#include "app/field_settings.h"
#include "app/global_settings.h"
#include "app/startup.h"
#include "app/title_line.h"
#include "menu/pick_menu.h"
#include "platform/help/help_context.h"
#include "screen/mouse_pointer.h"

namespace app {

namespace {
enum MainMenuChoice { kFieldSettings = 1, kGlobalSettings = 2, kQuit = 3 };

void OpenSettingsScreen(const char* subject, void (*screen)()) {
  platform::Help().Subject = subject;
  platform::Help().Page = 1;
  screen();
}

// Help stays off while the exit question is up, so the help keys do nothing there.
bool ExitConfirmed() {
  platform::Set_Help_Off();
  bool confirmed = ConfirmExit();
  if (!confirmed) platform::Set_Help_On();
  return confirmed;
}
}  // namespace

int RunProgram() {
  StartUp();
  {
    menu::PickMenu menu("VELDMARK Setup", 45);
    menu.AddItem("Field Settings");
    menu.AddItem("Global Settings");
    menu.AddItem("Quit");
    // Over the windows the start-up left, and now with the version it read or created.
    ShowTitleLine();
    // The start-up kept the mouse inert while it loaded.
    if (screen::MousePresent()) screen::SetMouseEnabled(true);
    App().QuitRequested = false;
    while (!App().QuitRequested) {
      menu.Run();
      switch (menu.Choice()) {
        case kFieldSettings:
          OpenSettingsScreen("FIELD SETTINGS", &FieldSettingsScreen);
          break;
        case kGlobalSettings:
          OpenSettingsScreen("GLOBAL SETTINGS", &GlobalSettingsScreen);
          break;
        case kQuit:
          App().QuitRequested = ExitConfirmed();
          break;
      }
    }
  }  // destroying the menu gives back the colours its construction saved
  return 0;
}

}  // namespace app
