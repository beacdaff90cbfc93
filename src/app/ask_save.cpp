#include "app/ask_save.h"

#include "dialogs/message_box.h"
#include "forms/forms_state.h"
#include "forms/read_gets_keys.h"
#include "menu/utility.h"
#include "screen/frames.h"

FormEnd AskSave(int lastGet) {
  FormsState& f = Forms();
  FormEnd end = FormEnd::Resume;
  switch (f.ExitKey) {
    case kCmdEsc: {
      SaveScreen();
      SetMessageBox(10, kSystemFrameStyle, FramedTitle("IMPORTANT!"));
      uint8_t answer = MessageBox(";Save new information?CENTERTEXT", "BUTTONS=YES NO CANCEL");
      if (answer == 'Y') {
        end = FormEnd::Save;
        f.ExitKey = kCmdEnter;
      } else if (answer == 'N') {
        end = FormEnd::Discard;
        f.ExitKey = kCmdEsc;
      } else {
        f.SGNextField = f.CurrentGet;
        f.ExitKey = kCmdNone;
      }
      RestoreScreen();
      break;
    }
    case kCmdUp:
      f.SGNextField = lastGet;
      break;
    case kCmdDown:
      f.SGNextField = 1;
      break;
    default:
      break;
  }
  return end;
}
