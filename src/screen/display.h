// What the display is, found once at start-up, and the display's start and end.
#pragma once

#include <cstdint>

namespace screen {

// Rows from the BIOS rows byte (rows minus one): below 24 means 25.
int ScreenRowsFromBiosByte(uint8_t value);

int ScreenRows();
uint8_t VideoMode();
bool EgaPresent();
uint16_t DetectAdapter();
bool ColorDisplay();

// Finds the display, the cursor shapes and the console colour; installs the fatal report's
// writer. Needs an installed console.
void StartScreen();
// Sets the start-up cursor shape again.
void EndScreen();

}  // namespace screen
