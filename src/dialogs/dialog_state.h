// The dialogs' program-wide state: the settings that every message box uses, the boxes
// that the show-only modes left on the screen, and the help system's file and keys.
#pragma once

#include <cstdint>
#include <string>

namespace dialogs {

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

struct HelpSystemState {
  std::string Name;  // the help file as the program names it, for messages
  std::string Path;  // host path of the help file; empty before Set_Help_To
  uint8_t ShowKey = 0, EditKey = 0, ListKey = 0;
  bool Open = false;  // help is on the screen; its keys do not call it again
  // Installed by SetHelpLevelProcs: open and close a GET level of help's own around help.
  void (*PushLevel)() = nullptr;
  void (*PopLevel)() = nullptr;
};

struct DialogState {
  BoxSettings Box;
  int LingeringBoxes = 0;  // boxes of modes 0 and 1 still on the window stack
  HelpSystemState Help;
};

DialogState& Dialogs();
// Back to the values before start-up (tests).
void ResetDialogState();

}  // namespace dialogs
