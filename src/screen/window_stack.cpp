/*
 * Saves rectangles of the screen and puts them back, with a stack for nested windows. PushWindow
 * has SaveRegion fill a region and stacks it only when it got a buffer; PopWindow restores the top
 * one and removes it. A buffer holds the rectangle's full width though only the on-screen part is
 * copied, so saving and restoring must step by the same row width.
 */
#include "screen/window_stack.h"

#include <algorithm>
#include <new>

#include "errors/errors.h"
#include "screen/mouse_pointer.h"
#include "screen/screen_state.h"
#include "screen/video.h"

namespace screen {

namespace {
std::vector<SavedRegion>& Stack() {
  return Screen().WindowStack;
}

// Columns of a saved row that lie on the screen; cells beyond column 80 are never copied,
// so they cannot spill into the next row.
int OnScreenWidth(const SavedRegion& r) {
  // Columns 70 to 90 give 11. A rectangle that starts beyond column 80 gives 0 or less, and the
  // copy loops then do nothing.
  return std::min(r.X2, 80) - r.X1 + 1;
}
}  // namespace

void SaveRegion(int x1, int y1, int x2, int y2, SavedRegion& region) {
  // A 255 in any one corner value selects the whole current text window; the other three are
  // ignored.
  if (x1 == 255 || y1 == 255 || x2 == 255 || y2 == 255) {
    const TextWindowRect& w = Screen().Window;
    x1 = w.X1, y1 = w.Y1, x2 = w.X2, y2 = w.Y2;
  }
  region = SavedRegion{x1, y1, x2, y2, {}, 0, false};
  int rowWidth = x2 - x1 + 1;
  int rows = y2 - y1 + 1;
  if (rowWidth <= 0 || rows <= 0) return;
  try {
    region.Buffer.resize(static_cast<size_t>(rowWidth * rows));
  } catch (const std::bad_alloc&) {
    region.Buffer.clear();
    errors::RaiseError(kInsufficientMemory, "Insufficient Memory  [PushWindow/FillWindow]");
    return;
  }
  region.Size = rowWidth * 2 * rows;
  int width = OnScreenWidth(region);
  // The pointer must not be copied along with the cells it covers.
  HideMouse();
  for (int row = y1; row <= y2 && width > 0; ++row) {
    // Rows below the screen are not read; their cells in the buffer stay as resize made them.
    if (row > Screen().Rows) break;
    ReadCells(CellOffset(x1, row), region.Buffer.data() + (row - y1) * rowWidth, width);
  }
  ShowMouse();
}

void RestoreRegion(SavedRegion& region) {
  if (region.Buffer.empty() || region.Size == 0) return;
  int rowWidth = region.X2 - region.X1 + 1;
  int width = OnScreenWidth(region);
  for (int row = region.Y1; row <= region.Y2 && width > 0; ++row) {
    if (row > Screen().Rows) break;
    WriteCells(region.Buffer.data() + (row - region.Y1) * rowWidth, CellOffset(region.X1, row),
               width);
  }
  // Unless the region is kept, its emptied buffer makes a second restore do nothing.
  if (!region.Keep) {
    region.Buffer.clear();
    region.Buffer.shrink_to_fit();
    region.Size = 0;
  }
}

void PushWindow(int x1, int y1, int x2, int y2) {
  SavedRegion region;
  try {
    // Room is made before the screen is read, so the push_back below needs no new memory.
    Stack().reserve(Stack().size() + 1);
  } catch (const std::bad_alloc&) {
    errors::RaiseError(kInsufficientMemory, "Insufficient Memory [PushWindow]");
    return;
  }
  SaveRegion(x1, y1, x2, y2, region);
  if (!region.Buffer.empty()) Stack().push_back(std::move(region));
}

void PopWindow() {
  if (Stack().empty()) {
    errors::RaiseError(kInvalidPointer, "Empty Window Stack [PopWindow]");
    return;
  }
  SavedRegion& top = Stack().back();
  top.Keep = false;
  RestoreRegion(top);
  Stack().pop_back();
}

size_t WindowStackDepth() {
  return Stack().size();
}

}  // namespace screen
