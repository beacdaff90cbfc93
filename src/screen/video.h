// Direct output into video memory. Cells lie row after row; a text that runs past column 80
// goes on in the next row, and nothing past the last cell of the screen is ever touched.
#pragma once

#include <cstdint>
#include <string>

#include "platform/console/console.h"

namespace screen {

using platform::Cell;

// Offset of the cell at an absolute column and row (from 1) in video memory.
int CellOffset(int col, int row);
int ScreenCellCount();

// Absolute positions.
void PutText(const std::string& text, int row, int col, uint8_t attr);
void PutAttr(int count, int row, int col, uint8_t attr);
void ReadCells(int sourceOffset, Cell* destination, int count);
void WriteCells(const Cell* source, int destinationOffset, int count);

}  // namespace screen
