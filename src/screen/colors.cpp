/*
 * Packs colour pairs into attribute bytes and keeps the set in force in the shared ScreenState.
 * Pushing and popping save and restore that set whole, while the text colour setters alter
 * ConsoleAttr alone, until SetColors resets it.
 */
#include "screen/colors.h"

#include <new>

#include "errors/errors.h"
#include "screen/screen_state.h"

namespace screen {

uint8_t MakeAttr(int fg, int bg) {
  // For fg 30 and bg 1 this gives 0x1E, and the blink bit makes it 0x9E.
  uint8_t attr = static_cast<uint8_t>((fg & 0x0F) | ((bg & 7) << 4));
  if (fg >= 16) attr |= 0x80;
  return attr;
}

void SetColors(int normFg, int normBg, int enhFg, int enhBg) {
  ScreenState& s = Screen();
  s.EnhancedAttr = MakeAttr(enhFg, enhBg);
  s.NormalAttr = MakeAttr(normFg, normBg);
  s.ConsoleAttr = s.NormalAttr;
}

void GetColors(int& normFg, int& normBg, int& enhFg, int& enhBg) {
  const ScreenState& s = Screen();
  normFg = s.NormalAttr & 0x0F;
  normBg = s.NormalAttr >> 4;
  enhFg = s.EnhancedAttr & 0x0F;
  enhBg = s.EnhancedAttr >> 4;
}

void PushColors() {
  ScreenState& s = Screen();
  try {
    s.ColorStack.push_back({s.NormalAttr, s.EnhancedAttr, s.ActiveFieldAttr, s.ConsoleAttr});
  } catch (const std::bad_alloc&) {
    errors::RaiseError(kInsufficientMemory, "[PushColors]");
  }
}

void PopColors() {
  ScreenState& s = Screen();
  if (s.ColorStack.empty()) {
    // Should RaiseError return, the colours stay as they are and the empty stack is not read.
    errors::RaiseError(kUnbalancedPushPop, "Empty Colors Stack [PopColors]");
    return;
  }
  SavedColors top = s.ColorStack.back();
  s.ColorStack.pop_back();
  s.NormalAttr = top.NormalAttr;
  s.EnhancedAttr = top.EnhancedAttr;
  s.ActiveFieldAttr = top.ActiveFieldAttr;
  s.ConsoleAttr = top.ConsoleAttr;
}

void SetActiveFieldColors(int fg, int bg) {
  // Blink comes from bit 7 of fg here, not from 16 up as in MakeAttr.
  Screen().ActiveFieldAttr = static_cast<uint8_t>((fg & 0x8F) | ((bg & 7) * 16));
}

void SetTextColor(int fg) {
  uint8_t& attr = Screen().ConsoleAttr;
  // Mask 0x70 keeps the background but drops the old blink, so fg alone decides it.
  attr = static_cast<uint8_t>((attr & 0x70) | (fg & 0x0F) | (fg >= 16 ? 0x80 : 0));
}

void SetTextBackground(int bg) {
  uint8_t& attr = Screen().ConsoleAttr;
  attr = static_cast<uint8_t>((attr & 0x8F) | ((bg & 7) << 4));
}

}  // namespace screen
