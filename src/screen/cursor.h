// The text cursor's shape. Shapes are BIOS values: start scan line high, end line low.
#pragma once

#include <cstdint>

constexpr uint16_t kHiddenCursor = 0x2020;

void HideCursor();
// BigCursor in insert mode, else NormalCursor.
void ShowCursor();
void SetCursorShape(uint16_t shape);
uint16_t CursorShape();
bool CursorVisible();
