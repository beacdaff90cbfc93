#include "screen/frames.h"

#include <algorithm>
#include <cmath>

#include "platform/console/console.h"
#include "screen/console_ops.h"
#include "screen/screen_state.h"
#include "screen/video.h"

namespace screen {

namespace {

// Per line set: top-left, bottom line, top line, top-right, side, bottom-left, bottom-right.
struct FrameCharSet {
  uint8_t TopLeft, Bottom, Top, TopRight, Side, BottomLeft, BottomRight;
};

constexpr FrameCharSet kFrameChars[5] = {
    {0xDA, 0xC4, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9},  // single lines
    {0xC9, 0xCD, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC},  // double lines
    {0xDB, 0xDC, 0xDF, 0xDB, 0xDB, 0xDB, 0xDB},  // solid blocks
    {0xD6, 0xC4, 0xC4, 0xB7, 0xBA, 0xD3, 0xBD},  // single across, double down
    {0xD5, 0xCD, 0xCD, 0xB8, 0xB3, 0xD4, 0xBE},  // double across, single down
};

std::string Run(uint8_t c, int count) {
  return count > 0 ? std::string(static_cast<size_t>(count), static_cast<char>(c)) : "";
}

// Writes the part of `text` from (col, row) that lies on the screen. A run that reached
// past column 80 would flow onto the next row, so a window partly off the screen is cut.
void PutVisible(const std::string& text, int row, int col, uint8_t attr) {
  if (row < 1 || row > Screen().Rows) return;
  int first = std::max(col, 1);
  int last = std::min(col + static_cast<int>(text.size()) - 1, platform::kScreenColumns);
  if (first > last) return;
  PutText(text.substr(static_cast<size_t>(first - col), static_cast<size_t>(last - first + 1)), row,
          first, attr);
}

// ChangeAttr on the part of the run that lies on the screen; the text window is the screen.
void ShadeVisible(int col, int row, int count, int fg) {
  if (row < 1 || row > Screen().Rows) return;
  int first = std::max(col, 1);
  int last = std::min(col + count - 1, platform::kScreenColumns);
  if (first <= last) ChangeAttr(first, row, last - first + 1, fg, 0);
}

void DrawLines(int x1, int y1, int x2, int y2, const FrameCharSet& set, uint8_t first,
               uint8_t second) {
  int width = x2 - x1 + 1;
  PutVisible(Run(set.Top, width), y1, x1, first);
  PutVisible(Run(set.Bottom, width), y2, x1, second);
  for (int row = y1; row <= y2; ++row) PutVisible(Run(set.Side, 1), row, x1, first);
  for (int row = y1; row <= y2; ++row) PutVisible(Run(set.Side, 1), row, x2, second);
  PutVisible(Run(set.TopLeft, 1), y1, x1, first);
  PutVisible(Run(set.TopRight, 1), y1, x2, second);
  PutVisible(Run(set.BottomLeft, 1), y2, x1, first);
  PutVisible(Run(set.BottomRight, 1), y2, x2, second);
}

// The shadow keeps the cells' characters: two columns at the right (one at column 79, none
// at 80) and one row below, shifted two columns to the right.
void DrawShadow(int x1, int y1, int x2, int y2) {
  int w = x2 <= 78 ? 2 : (x2 == 79 ? 1 : 0);
  if (w > 0) {
    for (int row = y1 + 1; row <= y2 + 1; ++row) {
      ShadeVisible(x2 + 1, row, w, Screen().Frames.ShadowColor);
    }
  }
  int n = x2 - x1 - 1 + w;
  if (n > 0) ShadeVisible(x1 + 2, y2 + 1, n, 8);
}

}  // namespace

std::string FramedTitle(const std::string& text) {
  return std::string(1, static_cast<char>(181)) + " " + text + " " +
         std::string(1, static_cast<char>(198));
}

void DrawFrame(int x1, int y1, int x2, int y2, uint8_t style, const std::string& titleIn) {
  // A rectangle partly off the screen is drawn where it is on the screen; one turned
  // inside out is not drawn at all.
  if (x2 < x1 || y2 < y1) return;
  ScreenState& s = Screen();
  std::string title = titleIn.substr(0, 80);
  TextWindowRect savedWindow = s.Window;
  uint8_t savedConsole = s.ConsoleAttr;
  s.ConsoleAttr = s.NormalAttr;

  if (s.Frames.ClearOnOpen) {
    int cx1 = std::max(x1, 1), cy1 = std::max(y1, 1);
    int cx2 = std::min(x2, platform::kScreenColumns), cy2 = std::min(y2, s.Rows);
    if (cx1 <= cx2 && cy1 <= cy2) {
      SetTextWindow(cx1, cy1, cx2, cy2);
      ClearTextWindow();
    }
  }
  SetTextWindow(1, 1, 80, s.Rows);

  if ((style & 0x0F) > 5) style = 1;
  bool shadow = (style & kFrameShadow) != 0;
  uint8_t normal = s.NormalAttr;
  uint8_t light = static_cast<uint8_t>((normal & 0xF0) + (normal >> 4) + 8);
  uint8_t dark = normal & 0xF0;
  uint8_t first = normal, second = normal;
  if ((normal >> 4) != 0) {
    if (style & kFrameRaised) {
      first = light, second = dark;
    } else if (style & kFrameRecessed) {
      first = dark, second = light;
    }
  }

  int lineSet = style & 0x0F;
  if (lineSet >= 1 && lineSet <= 5)
    DrawLines(x1, y1, x2, y2, kFrameChars[lineSet - 1], first, second);
  if (shadow) DrawShadow(x1, y1, x2, y2);

  if (!title.empty()) {
    int length = std::min(static_cast<int>(title.size()), std::max(x2 - x1, 0));
    PutVisible(title.substr(0, static_cast<size_t>(length)), y1, x1 + 1 + (x2 - x1 - length) / 2,
               normal);
  }

  s.ConsoleAttr = savedConsole;
  s.Window = savedWindow;
  platform::TheConsole().SetCursorPos(0, 0);
}

void OpenWindow(int x1, int y1, int x2, int y2, uint8_t style, const std::string& titleIn) {
  std::string title = titleIn.substr(0, 80);
  int savedX = WhereX(), savedY = WhereY();
  int mode = Screen().Frames.ExplodeMode;
  bool explode = mode == 0 || (mode == 2 && (style & kFrameExplode));
  style &= static_cast<uint8_t>(~kFrameExplode);

  // The growth stops on reaching the corners, which it can only do on the screen: a
  // window partly off it is drawn at once.
  bool onScreen = x1 >= 1 && y1 >= 1 && x2 <= platform::kScreenColumns && y2 <= Screen().Rows;
  if (explode && onScreen && x2 >= x1 && y2 >= y1) {
    double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
    double sx = (x2 - x1) / 20.0, sy = (y2 - y1) / 20.0;
    double left = cx - sx, right = cx + sx, top = cy - sy, bottom = cy + sy;
    auto t = [](double v) { return static_cast<int>(std::trunc(v)); };
    while (!(t(left) <= x1 && t(right) >= x2 && t(top) <= y1 && t(bottom) >= y2)) {
      if (t(left) < x1) left = x1;
      if (t(right) > x2) right = x2;
      if (t(top) < y1) top = y1;
      if (t(bottom) > y2) bottom = y2;
      DrawFrame(t(left), t(top), t(right), t(bottom), style, title);
      platform::TheConsole().Delay(Screen().Frames.ExplodeDelay);
      left = std::max(left - sx, 0.0);
      right += sx;
      top = std::max(top - sy, 0.0);
      bottom += sy;
    }
  }
  DrawFrame(x1, y1, x2, y2, style, title);
  GotoXY(savedX, savedY);
}

}  // namespace screen
