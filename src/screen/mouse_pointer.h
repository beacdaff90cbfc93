// The mouse pointer: its visibility and position, the buttons held, and the switches that
// say whether a mouse is there and may be used.
#pragma once

#include <cstdint>

namespace screen {

// Counted: two hides need two shows; extra shows are not saved up.
void ShowMouse();
void HideMouse();
// The pointer in screen cells; 0, 0 while the mouse is disabled or absent.
void SetMousePos(int col, int row);
void GetMousePos(int& col, int& row);
// Bit 0 left, 1 right, 2 middle; 0 while the mouse is disabled or absent.
uint8_t MouseButtons();

bool MousePresent();
bool MouseEnabled();
void SetMouseEnabled(bool on);

}  // namespace screen
