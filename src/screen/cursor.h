// The text cursor's shape. Shapes are BIOS values: start scan line high, end line low.
#pragma once

#include <cstdint>

namespace screen {

constexpr uint16_t kHiddenCursor = 0x2020;

void HideCursor();
// BigCursor in insert mode, else NormalCursor.
void ShowCursor();
void SetCursorShape(uint16_t shape);
uint16_t CursorShape();
// `shape` as a display in `videoMode` shows it: a monochrome display (mode 7) shows the
// colour underline as no cursor at all, so that shape is taken as the monochrome one.
uint16_t ShapeShownIn(uint8_t videoMode, uint16_t shape);
// The shape in use, to be set again later: what the start-up shape, a message box and a
// form note, ShapeShownIn the current video mode.
uint16_t CursorShapeToRestore();
bool CursorVisible();

}  // namespace screen
