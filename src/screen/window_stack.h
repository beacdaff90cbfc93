// Saved rectangles of screen cells on a stack: whoever draws over the screen pushes the
// area first and pops it when done.
#pragma once

#include <vector>

#include "screen/screen_state.h"

namespace screen {

// Any coordinate of 255 saves the current text window instead.
void SaveRegion(int x1, int y1, int x2, int y2, SavedRegion& region);
void RestoreRegion(SavedRegion& region);

void PushWindow(int x1, int y1, int x2, int y2);
// Puts the last pushed rectangle back and drops it (218 when nothing is pushed).
void PopWindow();
size_t WindowStackDepth();

}  // namespace screen
