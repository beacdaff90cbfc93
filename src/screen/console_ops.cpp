/*
 * Turns window-relative positions into screen cells and writes them through PutText and PutAttr.
 * The window and attributes live in ScreenState, the cursor in the console. Window and screen
 * positions count from 1 but the console's cursor from 0, hence the ones added and taken away
 * throughout. WriteText works out its position locally and sets the cursor once, at the end.
 */
#include "screen/console_ops.h"

#include <algorithm>

#include "screen/screen_state.h"
#include "screen/video.h"

namespace screen {

namespace {
platform::Console& Hw() {
  return platform::TheConsole();
}

void ScrollWindowUp() {
  const TextWindowRect& w = Screen().Window;
  Cell* video = Hw().Video();
  // Rows are copied from the top down, so each is read before it is overwritten.
  for (int row = w.Y1; row < w.Y2; ++row) {
    std::copy_n(video + CellOffset(w.X1, row + 1), w.X2 - w.X1 + 1, video + CellOffset(w.X1, row));
  }
  PutText(std::string(static_cast<size_t>(w.X2 - w.X1 + 1), ' '), w.Y2, w.X1, Screen().ConsoleAttr);
}
}  // namespace

void SetTextWindow(int x1, int y1, int x2, int y2) {
  int rows = Screen().Rows;
  // A rectangle that does not fit leaves both the old window and the cursor in place.
  if (x1 < 1 || y1 < 1 || x2 > 80 || y2 > rows || x1 > x2 || y1 > y2) return;
  Screen().Window = TextWindowRect{x1, y1, x2, y2};
  Hw().SetCursorPos(x1 - 1, y1 - 1);
}

void ClearTextWindow() {
  const TextWindowRect& w = Screen().Window;
  std::string blanks(static_cast<size_t>(w.X2 - w.X1 + 1), ' ');
  for (int row = w.Y1; row <= w.Y2; ++row) PutText(blanks, row, w.X1, Screen().ConsoleAttr);
  Hw().SetCursorPos(w.X1 - 1, w.Y1 - 1);
}

void GotoXY(int col, int row) {
  const TextWindowRect& w = Screen().Window;
  int x = w.X1 + col - 1;
  int y = w.Y1 + row - 1;
  if (col < 1 || row < 1 || x > w.X2 || y > w.Y2) return;
  Hw().SetCursorPos(x - 1, y - 1);
}

int WhereX() {
  // With X1 at 10 and the console cursor at column 14, this gives 6.
  return Hw().CursorCol() + 1 - Screen().Window.X1 + 1;
}

int WhereY() {
  return Hw().CursorRow() + 1 - Screen().Window.Y1 + 1;
}

void WriteText(const std::string& text) {
  const TextWindowRect& w = Screen().Window;
  // A cursor left outside the window is first brought to its nearest edge.
  int x = std::clamp(Hw().CursorCol() + 1, w.X1, w.X2);
  int y = std::clamp(Hw().CursorRow() + 1, w.Y1, w.Y2);
  auto newLine = [&] {
    if (y < w.Y2) {
      ++y;
    } else {
      ScrollWindowUp();
    }
  };
  for (unsigned char c : text) {
    switch (c) {
      case 7:
        Hw().Bell();
        break;
      case 8:
        if (x > w.X1) --x;
        break;
      case 10:
        newLine();
        break;
      case 13:
        x = w.X1;
        break;
      default:
        PutText(std::string(1, static_cast<char>(c)), y, x, Screen().ConsoleAttr);
        // The wrap comes as soon as the last column is filled, so a line feed after a full line
        // leaves a blank row.
        if (++x > w.X2) {
          x = w.X1;
          newLine();
        }
    }
  }
  Hw().SetCursorPos(x - 1, y - 1);
}

void WriteLine(const std::string& text) {
  WriteText(text + "\r\n");
}

void Say(int col, int row, const std::string& text) {
  if (row == 0) row = 1;
  const TextWindowRect& w = Screen().Window;
  PutText(text, w.Y1 + row - 1, w.X1 + col - 1, Screen().NormalAttr);
  // When the text reaches or passes the right edge, GotoXY ignores the position and the cursor
  // stays where it was.
  GotoXY(col + static_cast<int>(text.size()), row);
}

void ClearToEol(int col, int row) {
  if (row == 0) row = 1;
  const TextWindowRect& w = Screen().Window;
  // In a window from column 10 to 40, col 5 leaves 27 cells, screen columns 14 to 40.
  int n = std::min(w.X2 - w.X1 + 1 - col + 1, 80);
  if (n > 0)
    PutText(std::string(static_cast<size_t>(n), ' '), w.Y1 + row - 1, w.X1 + col - 1,
            Screen().NormalAttr);
  GotoXY(col, row);
}

void ChangeAttr(int col, int row, int count, int fg, int bg) {
  if (row == 0) row = 1;
  const TextWindowRect& w = Screen().Window;
  uint8_t attr = static_cast<uint8_t>((fg & 0x8F) | ((bg & 7) * 16));
  PutAttr(count, w.Y1 + row - 1, w.X1 + col - 1, attr);
}

}  // namespace screen
