/*
 * Writes message box text, switching the screen's colours at codes embedded in it. Each code from
 * 1 to 5 pushes the colours and counts the push in the caller's ColorCodeSaves, so that
 * CloseColorCodes pops just as many, even when they were made on earlier lines.
 */
#include "dialogs/box_lines.h"

#include <cstdint>

#include "screen/colors.h"
#include "screen/console_ops.h"
#include "screen/screen_state.h"

namespace dialogs {

namespace {
void ApplyColorCode(int code, ColorCodeSaves& saves) {
  if (code == 0) {
    CloseColorCodes(saves);
    return;
  }
  screen::PushColors();
  ++saves.Count;
  int normFg, normBg, enhFg, enhBg;
  screen::GetColors(normFg, normBg, enhFg, enhBg);
  uint8_t active = screen::Screen().ActiveFieldAttr;
  switch (code) {
    case 1:
      screen::SetColors(normFg | 8, normBg, enhFg, enhBg);
      break;
    case 2:
      screen::SetColors(normFg & 7, normBg, enhFg, enhBg);
      break;
    case 3:
      // The attribute byte has its foreground in the low four bits and its background in the high
      // four: 0x4F gives 15 on 4.
      screen::SetColors(active & 0x0F, active >> 4, enhFg, enhBg);
      break;
    case 4:
      screen::SetColors(normFg | 0x80, normBg, enhFg, enhBg);
      break;
    case 5:
      screen::SetColors(normBg, normFg, enhFg, enhBg);
      break;
  }
}
}  // namespace

void WriteBoxLine(int col, int row, const std::string& line, ColorCodeSaves& saves) {
  if (line.find('\0') == std::string::npos) {
    screen::Say(col, row, line);
    return;
  }
  for (char c : line) {
    // Without the cast, a character from 0x80 up would be negative where char is signed, and would
    // pass for a code.
    auto byte = static_cast<uint8_t>(c);
    if (byte <= 5) {
      ApplyColorCode(byte, saves);
    } else {
      screen::Say(col++, row, std::string(1, c));
    }
  }
}

void CloseColorCodes(ColorCodeSaves& saves) {
  for (; saves.Count > 0; --saves.Count) screen::PopColors();
}

}  // namespace dialogs
