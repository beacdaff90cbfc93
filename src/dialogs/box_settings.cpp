#include "dialogs/dialog_state.h"
#include "dialogs/message_box.h"
#include "screen/display.h"

namespace {
DialogState state;
}

DialogState& Dialogs() {
  return state;
}

void ResetDialogState() {
  state = DialogState{};
}

void StartMessageBoxes() {
  ResetDialogState();
  state.Box.RaisedButtons = ColorDisplay();
}

void SetMessageBox(int row, uint8_t style, const std::string& title) {
  state.Box.Row = row;
  state.Box.Style = style;
  state.Box.Title = title.substr(0, 80);
}

void SetMessageColors(int frameFg, int frameBg, int textFg, int textBg) {
  state.Box.FrameFg = frameFg;
  state.Box.FrameBg = frameBg;
  state.Box.TextFg = textFg;
  state.Box.TextBg = textBg;
}

void SetButtonColors(int buttonFg, int buttonBg, int selectedFg, int selectedBg) {
  state.Box.ButtonFg = buttonFg;
  state.Box.ButtonBg = buttonBg;
  state.Box.SelectedFg = selectedFg;
  state.Box.SelectedBg = selectedBg;
}
