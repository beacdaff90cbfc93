#pragma once

// How the save prompt ended a settings screen's form.
enum class FormEnd {
  Resume,   // run the form again (from SGNextField)
  Save,     // YES: ExitKey is 13
  Discard,  // NO: ExitKey is 27
};

// The save prompt that closes a settings screen's form, called each time ReadGets returns.
// `lastGet` is the number of the screen's last field. Esc asks "Save new information?":
// YES ends the form with ExitKey 13 (save), NO with 27 (discard), CANCEL or Esc resume on
// the field where Esc was pressed. Up from the first field continues on the last, Down
// from the last on the first; any other end starts the form again at its first field.
FormEnd AskSave(int lastGet);
