#include "app/ask_save.h"

#include "app/app_state.h"
#include "dialogs/message_box.h"
#include "forms/forms_state.h"
#include "menu/utility.h"
#include "screen/frames.h"

void AskSave(int lastGet) {
  FormsState& f = Forms();
  switch (f.ExitKey) {
    case 27: {
      SaveScreen();
      SetMessageBox(10, kSystemFrameStyle, FramedTitle("IMPORTANT!"));
      uint8_t answer = MessageBox(";Save new information?CENTERTEXT", "BUTTONS=YES NO CANCEL");
      if (answer == 'Y') {
        App().FormDone = true;
        f.ExitKey = 13;
      } else if (answer == 'N') {
        App().FormDone = true;
        f.ExitKey = 27;
      } else {
        f.SGNextField = f.CurrentGet;
        f.ExitKey = 0;
      }
      RestoreScreen();
      break;
    }
    case 5:
      f.SGNextField = lastGet;
      break;
    case 24:
      f.SGNextField = 1;
      break;
    default:
      break;
  }
}
