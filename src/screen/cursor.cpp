/*
 * Sets and reads the console's cursor shape, choosing by the insert mode and video mode held in
 * ScreenState.
 */
#include "screen/cursor.h"

#include "platform/console/console.h"
#include "screen/screen_state.h"

namespace screen {

void HideCursor() {
  SetCursorShape(kHiddenCursor);
}

void ShowCursor() {
  const ScreenState& s = Screen();
  SetCursorShape(s.InsertMode ? s.BigCursor : s.NormalCursor);
}

void SetCursorShape(uint16_t shape) {
  platform::TheConsole().SetCursorShape(shape);
}

uint16_t CursorShape() {
  return platform::TheConsole().CursorShape();
}

uint16_t ShapeShownIn(uint8_t videoMode, uint16_t shape) {
  // Only the colour underline in mode 7 is replaced; other shapes pass through unchanged.
  return videoMode == 7 && shape == platform::kColorCursor ? platform::kMonoCursor : shape;
}

uint16_t CursorShapeToRestore() {
  return ShapeShownIn(Screen().VideoModeValue, CursorShape());
}

bool CursorVisible() {
  const ScreenState& s = Screen();
  platform::Console& hw = platform::TheConsole();
  int startLine = hw.CursorShape() >> 8;
  // A start line below the character cell shows nothing: kHiddenCursor starts at 32, past both
  // limits.
  bool shapeShows = s.VideoModeValue == 7 ? startLine < 14 : startLine < 8;
  // With 25 rows the limit is 26, with 50 it is 51.
  int rowLimit = s.Rows > 26 ? s.Rows + 1 : 26;
  return shapeShows && hw.CursorCol() < 81 && hw.CursorRow() < rowLimit;
}

}  // namespace screen
