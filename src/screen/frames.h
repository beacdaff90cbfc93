// Framed windows: a cleared rectangle, a frame from one of five line sets, an optional
// bevel and shadow, a centred title, and the explode animation. Nothing is saved.
#pragma once

#include <cstdint>
#include <string>

namespace screen {

enum FrameStyleBits : uint8_t {
  kFrameRecessed = 0x10,
  kFrameRaised = 0x20,
  kFrameExplode = 0x40,
  kFrameShadow = 0x80,
};

// Double lines with a shadow: every window and box of the system.
constexpr uint8_t kSystemFrameStyle = 130;

// Absolute corners. Leaves the cursor where it was; explodes first when asked.
void OpenWindow(int x1, int y1, int x2, int y2, uint8_t style, const std::string& title);
// One frame at the given size; the cursor is left at the top-left corner of the screen.
void DrawFrame(int x1, int y1, int x2, int y2, uint8_t style, const std::string& title);

// A title between the frame's connectors: 181, a blank, the text, a blank, 198.
std::string FramedTitle(const std::string& text);

}  // namespace screen
