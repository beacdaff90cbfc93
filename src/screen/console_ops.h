// The console: a text window, a cursor relative to it, output at the cursor in
// ConsoleAttr, and text at places relative to the window. Built on video.h.
#pragma once

#include <string>

namespace screen {

// Absolute corners; the cursor goes to the window's top-left corner.
void SetTextWindow(int x1, int y1, int x2, int y2);
// Spaces in ConsoleAttr over the whole window; the cursor goes to its top-left corner.
void ClearTextWindow();
// Relative to the text window; a position outside it is ignored.
void GotoXY(int col, int row);
int WhereX();
int WhereY();
// Writes at the cursor in ConsoleAttr and moves the cursor past the text. Bell (7),
// backspace (8), line feed (10) and carriage return (13) act as on a teletype; the text
// wraps at the window's right edge and the window scrolls up at its bottom.
void WriteText(const std::string& text);
void WriteLine(const std::string& text);

// Text at positions relative to the text window, in NormalAttr; row 0 is taken as row 1.
// Say and ClearToEol leave the cursor after the text and at `col`.
void Say(int col, int row, const std::string& text);
void ClearToEol(int col, int row);
void ChangeAttr(int col, int row, int count, int fg, int bg);

}  // namespace screen
