// The settings that every message box uses, kept in the dialogs' state.
#include "dialogs/box_settings.h"

#include "dialogs/dialog_state.h"
#include "screen/display.h"

namespace dialogs {

void StartMessageBoxes() {
  // The reset replaces the whole state, so it must come before the next line, whose value it would
  // otherwise wipe. It clears the help settings too, so Set_Help_To has to be called after this.
  ResetDialogState();
  Dialogs().Box.RaisedButtons = screen::ColorDisplay();
}

void SetMessageBox(int row, uint8_t style, const std::string& title) {
  Dialogs().Box.Row = row;
  Dialogs().Box.Style = style;
  // A longer title loses its end here; a shorter or empty one is kept as it is.
  Dialogs().Box.Title = title.substr(0, 80);
}

void SetMessageColors(int frameFg, int frameBg, int textFg, int textBg) {
  Dialogs().Box.FrameFg = frameFg;
  Dialogs().Box.FrameBg = frameBg;
  Dialogs().Box.TextFg = textFg;
  Dialogs().Box.TextBg = textBg;
}

void SetButtonColors(int buttonFg, int buttonBg, int selectedFg, int selectedBg) {
  Dialogs().Box.ButtonFg = buttonFg;
  Dialogs().Box.ButtonBg = buttonBg;
  Dialogs().Box.SelectedFg = selectedFg;
  Dialogs().Box.SelectedBg = selectedBg;
}

}  // namespace dialogs
