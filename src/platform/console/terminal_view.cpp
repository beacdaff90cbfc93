/*
 * Fits the program's screen to the window and maps window rows back to screen rows.
 */
#include "platform/console/terminal_view.h"

#include <algorithm>

#include "platform/console/console.h"

namespace platform {

TerminalView ViewOf(int screen_rows, int window_rows, int window_cols, bool top_in_view) {
  TerminalView view;
  view.Rows = std::clamp(window_rows, 0, screen_rows);
  view.TooSmall = window_cols < kScreenColumns || window_rows < kLeastRows;
  // A 24-row window gets Top 1; at 20 rows, 5 is capped to 1.
  if (!top_in_view) view.Top = std::clamp(kUsedRows - view.Rows, 0, kUsedRows - kLeastRows);
  return view;
}

int ScreenRowOf(const TerminalView& view, int window_row) {
  return window_row + view.Top;
}

}  // namespace platform
