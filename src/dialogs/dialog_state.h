// The message boxes' program-wide state: the settings that every box uses, and the boxes
// that the show-only modes left on the screen.
#pragma once

#include <cstdint>
#include <string>

struct BoxSettings {
  int Row = 255;      // top frame row; 255 centres the box
  uint8_t Style = 1;  // FrameStyle
  std::string Title;  // up to 80 characters
  int FrameFg = 0, FrameBg = 7;
  int TextFg = 0, TextBg = 7;
  int ButtonFg = 0, ButtonBg = 7;
  int SelectedFg = 15, SelectedBg = 0;
  bool RaisedButtons = false;  // the selected button casts a shadow
};

struct DialogState {
  BoxSettings Box;
  int LingeringBoxes = 0;  // boxes of modes 0 and 1 still on the window stack
};

DialogState& Dialogs();
// Back to the values before start-up (tests).
void ResetDialogState();
