// The colour set in force, its stack, and the console colour.
#pragma once

#include <cstdint>

namespace screen {

// Low four bits of fg, blink when fg is 16 or more, low three bits of bg.
uint8_t MakeAttr(int fg, int bg);

// EnhancedAttr and NormalAttr from the four colours; ConsoleAttr follows NormalAttr.
void SetColors(int normFg, int normBg, int enhFg, int enhBg);
void GetColors(int& normFg, int& normBg, int& enhFg, int& enhBg);
// Saves all four attributes; PopColors restores them (228 on an empty stack).
void PushColors();
void PopColors();
void SetActiveFieldColors(int fg, int bg);
// The console colour's foreground (with blink from 16 up) or background alone.
void SetTextColor(int fg);
void SetTextBackground(int bg);

}  // namespace screen
