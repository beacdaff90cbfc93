// The screen layer's program-wide state: the colours in force and their stack, the text
// window, the display facts found at start-up, and the keyboard and mouse state.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/console/console.h"
#include "screen/input_state.h"

namespace screen {

struct SavedColors {
  uint8_t NormalAttr;
  uint8_t EnhancedAttr;
  uint8_t ActiveFieldAttr;
  uint8_t ConsoleAttr;
};

struct TextWindowRect {
  int X1 = 1, Y1 = 1, X2 = 80, Y2 = 25;  // absolute, counted from 1, corners included
};

// One saved rectangle of the window stack.
struct SavedRegion {
  int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // absolute, counted from 1, corners included
  std::vector<platform::Cell> Buffer;  // row after row; empty when saving failed
  int Size = 0;                        // bytes the cells take, two a cell; 0 when saving failed
  bool Keep = false;                   // restoring leaves the buffer for another restore
};

// How framed windows open; the system's own code never changes these.
struct FrameSettings {
  int ExplodeMode = 2;         // 0 always, 1 never, 2 when the style asks, other values never
  unsigned ExplodeDelay = 20;  // milliseconds after each growing frame
  bool ClearOnOpen = true;
  int ShadowColor = 8;
};

struct ScreenState {
  // Colours in force.
  uint8_t NormalAttr = 0x07;
  uint8_t EnhancedAttr = 0x70;
  uint8_t ActiveFieldAttr = 0;  // 0: the field editors use the field's own enhanced colour
  uint8_t ConsoleAttr = 0x07;
  std::vector<SavedColors> ColorStack;

  TextWindowRect Window;
  std::vector<SavedRegion> WindowStack;
  FrameSettings Frames;

  // Display facts, fixed at start-up.
  int Rows = 25;
  uint8_t VideoModeValue = 3;
  uint16_t Adapter = 0x0500;
  bool Ega = true;
  uint16_t NormalCursor = platform::kColorCursor;
  uint16_t BigCursor = platform::kColorBigCursor;
  uint16_t StartCursor = platform::kColorCursor;

  // Insert or overwrite, owned by the field editors; ShowCursor picks the shape from it.
  bool InsertMode = false;

  InputState Input;
};

// The one screen state; StartScreen sets it back to its first values.
ScreenState& Screen();
// The keyboard and mouse part of it, for the input layer's files.
InputState& In();

}  // namespace screen
