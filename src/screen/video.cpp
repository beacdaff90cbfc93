/*
 * Copies text, attributes and cells between callers and video memory, treating the screen as one
 * long run of cells. Rows and columns become offsets through CellOffset, and ClipRun cuts each run
 * to the screen before video memory is touched.
 */
#include "screen/video.h"

#include <algorithm>

#include "screen/screen_state.h"

namespace screen {

int CellOffset(int col, int row) {
  return (row - 1) * platform::kScreenColumns + (col - 1);
}

int ScreenCellCount() {
  return platform::kScreenColumns * Screen().Rows;
}

namespace {
// Cells [offset, offset + count) clipped to the screen; false when none remain.
bool ClipRun(int& offset, int& count, int* skipped = nullptr) {
  // Ten cells from offset -3 become seven from 0, with skipped set to 3: the caller must pass over
  // as many in its own buffer to stay in step.
  int start = std::max(offset, 0);
  int end = std::min(offset + count, ScreenCellCount());
  if (skipped != nullptr) *skipped = start - offset;
  offset = start;
  // Zero or negative when the whole run lies off the screen.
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
  // Destination cells that match no screen cell keep what they held.
  std::copy_n(platform::TheConsole().Video() + sourceOffset, count, destination + skipped);
}

void WriteCells(const Cell* source, int destinationOffset, int count) {
  int skipped = 0;
  if (!ClipRun(destinationOffset, count, &skipped)) return;
  std::copy_n(source + skipped, count, platform::TheConsole().Video() + destinationOffset);
}

}  // namespace screen
