// The settings of message boxes: where a box stands, its frame and title, and its colours.
#pragma once

#include <cstdint>
#include <string>

namespace dialogs {

// These settings stay in force for every later box. Row 255 centres the box.
void SetMessageBox(int row, uint8_t style, const std::string& title);
void SetMessageColors(int frameFg, int frameBg, int textFg, int textBg);
void SetButtonColors(int buttonFg, int buttonBg, int selectedFg, int selectedBg);

// Start-up settings; raised buttons on a colour display. Needs the screen layer started.
void StartMessageBoxes();

}  // namespace dialogs
