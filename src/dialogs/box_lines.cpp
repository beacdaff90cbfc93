/*
 * Writes box text whose colours can change in mid-line. Each non-zero code pushes the current
 * colours and is counted in the caller's ColorCodeSaves; code 0 or CloseColorCodes pops exactly
 * that many, which keeps the colour stack balanced over all lines of a box.
 */
#include "dialogs/box_lines.h"

#include <cstdint>

#include "screen/colors.h"
#include "screen/console_ops.h"
#include "screen/screen_state.h"

namespace {
void ApplyColorCode(int code, ColorCodeSaves& saves) {
  if (code == 0) {
    CloseColorCodes(saves);
    return;
  }
  PushColors();
  ++saves.Count;
  int normFg, normBg, enhFg, enhBg;
  GetColors(normFg, normBg, enhFg, enhBg);
  uint8_t active = Screen().ActiveFieldAttr;
  switch (code) {
    case 1:
      SetColors(normFg | 8, normBg, enhFg, enhBg);
      break;
    case 2:
      SetColors(normFg & 7, normBg, enhFg, enhBg);
      break;
    case 3:
      // The attribute byte holds the foreground in its low four bits and the background above
      // them: 0x1F gives 15 on 1.
      SetColors(active & 0x0F, active >> 4, enhFg, enhBg);
      break;
    case 4:
      SetColors(normFg | 0x80, normBg, enhFg, enhBg);
      break;
    case 5:
      SetColors(normBg, normFg, enhFg, enhBg);
      break;
  }
}
}  // namespace

void WriteBoxLine(int col, int row, const std::string& line, ColorCodeSaves& saves) {
  if (line.find('\0') == std::string::npos) {
    Say(col, row, line);
    return;
  }
  for (char c : line) {
    auto byte = static_cast<uint8_t>(c);
    if (byte <= 5) {
      ApplyColorCode(byte, saves);
    } else {
      // Only a printed character moves the column; a code takes no room.
      Say(col++, row, std::string(1, c));
    }
  }
}

void CloseColorCodes(ColorCodeSaves& saves) {
  for (; saves.Count > 0; --saves.Count) PopColors();
}
