// Which rows of the program's screen the terminal window shows. Every screen of the
// program lies in rows 1-25 and row 1 holds only the backdrop, so a window of 24 rows (the
// first size of xterm, GNOME Terminal, macOS Terminal and PuTTY) shows rows 2-25, and a
// window that shrinks below the program's rows shows as many of the top rows as fit.
#pragma once

#include <string>
#include <vector>

namespace platform {

constexpr int kUsedRows = 25;   // the rows that the program's screens lie in
constexpr int kLeastRows = 24;  // the shortest window the program works in

struct TerminalView {
  int Top = 0;            // the program's row, counted from 0, on the window's first row
  int Rows = 0;           // how many of the program's rows the window shows
  bool TooSmall = false;  // narrower than 80 columns or shorter than kLeastRows
};

// The view of a screen of `screen_rows` rows (25 or more) in a window of `window_rows` x
// `window_cols`. `top_in_view`: row 1 must be shown (a fatal report is up on the top
// rows), so a 24-row window shows rows 1-24 instead.
TerminalView ViewOf(int screen_rows, int window_rows, int window_cols, bool top_in_view);

// The program's row (from 1) under row `window_row` (from 1) of the window.
int ScreenRowOf(const TerminalView& view, int window_row);

// A window's size as the messages write it: "80x24".
std::string SizeText(int cols, int rows);

// The notice of a window of `window_cols` x `window_rows` too small for the screens, a line
// for each of its top rows: the longest wording that fits whole, word-wrapped, and where
// none does, the shortest cut to the window. Each line leaves the last column free, where a
// write would leave the cursor waiting to wrap.
std::vector<std::string> SmallWindowNotice(int window_cols, int window_rows);

}  // namespace platform
