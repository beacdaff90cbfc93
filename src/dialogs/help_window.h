// The window that help shows its texts in, and the screen state help puts aside while it
// is open.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "screen/scope_guards.h"

namespace dialogs {

// Everything of the screen that help changes, saved on construction and given back on
// destruction: cells under the window, colours, cursor position and shape, text window,
// mouse zones, help context and GET level.
class HelpScreenGuard {
 public:
  HelpScreenGuard();
  ~HelpScreenGuard();
  HelpScreenGuard(const HelpScreenGuard&) = delete;
  HelpScreenGuard& operator=(const HelpScreenGuard&) = delete;

 private:
  int cursor_x_, cursor_y_;
  uint16_t cursor_shape_;
  int window_[4];
  uint8_t context_;
  int exceptions_;  // in flight at construction: more at destruction means a fatal error
  // Made in the constructor's order and popped in the destructor's; left by a throw, they
  // only take their entries off the stacks.
  std::optional<screen::WindowGuard> saved_window_;
  std::optional<screen::ColorsGuard> saved_colors_;
  std::optional<screen::MouseGuard> parked_mouse_;
};

// Geometry of the help window: a frame from column 6 to 75, rows 4 to 21.
struct HelpWindowArea {
  static constexpr int X1 = 6, Y1 = 4, X2 = 75, Y2 = 21;
  static constexpr int TextCol = X1 + 2;
  static constexpr int TextRow = Y1 + 1;
  static constexpr int TextWidth = X2 - X1 - 3;  // one blank each side inside the frame
  static constexpr int TextRows = Y2 - Y1 - 2;   // the last inside row holds the key line
  static constexpr int KeyRow = Y2 - 1;
};

// Draws the frame with its title and the key line; the text area is left blank.
void DrawHelpWindow(const std::string& title, const std::string& keyLine);
// Writes `count` lines of `lines` from `first` into the text area, blanks below.
void DrawHelpLines(const std::vector<std::string>& lines, int first);

// Extended keys read by help: 256 + scan code; an ordinary key is its character.
constexpr int HelpExtended(int scan) {
  return 256 + scan;
}
// Reads one key; a right click anywhere is Esc.
int ReadHelpKey();

// Word-wraps text lines to the help window's width, for reading.
std::vector<std::string> WrapHelpLines(const std::vector<std::string>& lines, int width);

}  // namespace dialogs
