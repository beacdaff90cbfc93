#include "screen/video.h"

#include <algorithm>

#include "screen/console_ops.h"
#include "screen/screen_state.h"

int CellOffset(int col, int row) {
  return (row - 1) * platform::kScreenColumns + (col - 1);
}

int ScreenCellCount() {
  return platform::kScreenColumns * Screen().Rows;
}

namespace {
// Cells [offset, offset + count) clipped to the screen; false when none remain.
bool ClipRun(int& offset, int& count, int* skipped = nullptr) {
  int start = std::max(offset, 0);
  int end = std::min(offset + count, ScreenCellCount());
  if (skipped != nullptr) *skipped = start - offset;
  offset = start;
  count = end - start;
  return count > 0;
}
}  // namespace

void PutText(const std::string& text, int row, int col, uint8_t attr) {
  int offset = CellOffset(col, row);
  int count = static_cast<int>(text.size());
  int skipped = 0;
  if (!ClipRun(offset, count, &skipped)) return;
  Cell* video = platform::TheConsole().Video() + offset;
  for (int i = 0; i < count; ++i) {
    video[i] = Cell{static_cast<uint8_t>(text[static_cast<size_t>(skipped + i)]), attr};
  }
}

void PutAttr(int count, int row, int col, uint8_t attr) {
  int offset = CellOffset(col, row);
  if (!ClipRun(offset, count)) return;
  Cell* video = platform::TheConsole().Video() + offset;
  for (int i = 0; i < count; ++i) video[i].Attr = attr;
}

void ReadCells(int sourceOffset, Cell* destination, int count) {
  int skipped = 0;
  if (!ClipRun(sourceOffset, count, &skipped)) return;
  std::copy_n(platform::TheConsole().Video() + sourceOffset, count, destination + skipped);
}

void WriteCells(const Cell* source, int destinationOffset, int count) {
  int skipped = 0;
  if (!ClipRun(destinationOffset, count, &skipped)) return;
  std::copy_n(source + skipped, count, platform::TheConsole().Video() + destinationOffset);
}

void Say(int col, int row, const std::string& text) {
  if (row == 0) row = 1;
  const TextWindowRect& w = Screen().Window;
  PutText(text, w.Y1 + row - 1, w.X1 + col - 1, Screen().NormalAttr);
  GotoXY(col + static_cast<int>(text.size()), row);
}

void ClearToEol(int col, int row) {
  if (row == 0) row = 1;
  const TextWindowRect& w = Screen().Window;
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
