/*
 * Sets up the message box, then asks the exit question in it.
 */
#include "app/confirm_exit.h"

#include "dialogs/box_settings.h"
#include "dialogs/message_box.h"
#include "screen/frames.h"

namespace app {

bool ConfirmExit() {
  dialogs::SetMessageBox(17, screen::kSystemFrameStyle, screen::FramedTitle("IMPORTANT!"));
  // Any result other than 'Y' counts as a no.
  return dialogs::MessageBox(";Are you sure you want to exit?CENTERTEXT", "BUTTONS=YES NO") == 'Y';
}

}  // namespace app
