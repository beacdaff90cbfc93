// Writing the lines of a message box, with the inline colour codes 0 to 5.
#pragma once

#include <string>

namespace dialogs {

// The colour saves the codes of one box have made; they carry from one line to the next.
struct ColorCodeSaves {
  int Count = 0;
};

// Writes a line at (col, row), relative to the text window. A line holding the character 0
// is written a character at a time with its codes: 1 bright, 2 normal intensity, 3 the
// active field's colours, 4 blinking, 5 reversed, each saving the colours first; 0 undoes
// every save. Any other line is written as it stands.
void WriteBoxLine(int col, int row, const std::string& line, ColorCodeSaves& saves);

// Undoes the saves a message left open, so the box's own colours come back intact.
void CloseColorCodes(ColorCodeSaves& saves);

}  // namespace dialogs
