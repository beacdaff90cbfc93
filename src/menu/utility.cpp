/*
 * Paints the help-key hint and the screen backdrop, and measures or trims text by its blanks. The
 * hint routines share one helper that leaves cursor and colour as found, while the backdrop leaves
 * its last colours in force.
 */
#include "menu/utility.h"

#include "screen/colors.h"
#include "screen/console_ops.h"
#include "screen/screen_state.h"
#include "screen/video.h"

namespace menu {

namespace {
// Writes at (44, 25) in the console colour that `paint` sets, then puts back the cursor
// and the console colour.
template <class Paint>
void WriteHelpKeyCells(const std::string& text, Paint paint) {
  int x = screen::WhereX(), y = screen::WhereY();
  uint8_t saved = screen::Screen().ConsoleAttr;
  paint();
  screen::GotoXY(44, 25);
  screen::WriteText(text);
  screen::Screen().ConsoleAttr = saved;
  screen::GotoXY(x, y);
}
}  // namespace

void ShowHelpKey() {
  WriteHelpKeyCells(" F1=Help ", [] {
    screen::SetTextColor(0);
    screen::SetTextBackground(2);
  });
}

void ClearHelpKey() {
  // Nine blanks cover exactly the nine characters of the hint, columns 44 to 52.
  WriteHelpKeyCells(std::string(9, ' '), [] { screen::SetTextBackground(15); });
}

void DrawBackdrop() {
  screen::SetColors(9, 15, 9, 15);
  const std::string shade(80, static_cast<char>(176));
  for (int row = 1; row <= 24; ++row) screen::Say(1, row, shade);
  screen::SetTextColor(0);
  screen::SetTextBackground(15);
  screen::ClearToEol(1, 25);
}

int LastNonBlank(const std::string& text) {
  for (int i = static_cast<int>(text.size()); i > 0; --i) {
    if (text[static_cast<size_t>(i - 1)] != ' ') return i;
  }
  return 0;
}

// Only the space character is stripped, and inner blanks stay: "  a b " has first 2 and last 4,
// giving the three characters "a b".
std::string WithoutBlanksAround(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace menu
