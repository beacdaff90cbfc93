#include "app/ask_save.h"

#include "app/app_state.h"
#include "dialogs/message_box.h"
#include "forms/field_checks.h"
#include "forms/forms_state.h"
#include "menu/utility.h"
#include "screen/frames.h"

namespace {

// Leaving a field checks only that field, and Esc leaves without checks: what a YES saves
// is checked here, all of it.
void CheckBeforeSaving(std::span<const FieldRule> rules) {
  RuleRefusal refusal = CheckRules(rules);
  if (refusal.Field == 0) return;
  FormsState& f = Forms();
  App().FormDone = false;
  f.ExitKey = 0;
  f.SGNextField = refusal.Field;
  // Shown whether or not the form shows it, since nothing else would tell why YES did not
  // save.
  if (refusal.Verdict == FieldVerdict::OutOfRange)
    ShowRangeMessage(refusal.RangeLow, refusal.RangeHigh);
}

}  // namespace

void AskSave(int lastGet, std::span<const FieldRule> rules) {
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
      if (answer == 'Y') CheckBeforeSaving(rules);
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
