// Small screen routines the application shares.
#pragma once

#include <string>

#include "screen/scope_guards.h"

namespace menu {

// SaveScreen and RestoreScreen as one scope: the whole screen onto the window stack, and
// back with Restore or when the scope ends (left by a throw, it is dropped unrestored).
class SavedScreen {
 public:
  SavedScreen() : window_(1, 1, 80, 25) {}
  void Restore() { window_.Pop(); }

 private:
  screen::WindowGuard window_;
};
// " F1=Help " at column 44, row 25, black on green; cursor and console colour untouched.
void ShowHelpKey();
void ClearHelpKey();
// Rows 1 to 24 of light-blue shading on light grey, row 25 cleared, cursor at (1, 25).
void DrawBackdrop();
// Position from 1 of the last character that is not a blank; 0 when there is none.
int LastNonBlank(const std::string& text);
// `text` without the blanks at its start and end.
std::string WithoutBlanksAround(const std::string& text);

}  // namespace menu
