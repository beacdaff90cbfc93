#include "screen/display.h"

#include <string>
#include <vector>

#include "errors/errors.h"
#include "platform/console/console.h"
#include "screen/colors.h"
#include "screen/console_ops.h"
#include "screen/cursor.h"
#include "screen/screen_state.h"

namespace screen {

namespace {
// The report on the top rows: yellow on black, just tall enough, cursor left below it.
// A remedy takes the rows under the dashes, and the report as many rows more.
void WriteFatalReport(const std::vector<std::string>& lines,
                      const std::vector<std::string>& remedy) {
  WriteText("\a\r\n");
  int m = static_cast<int>(lines.size()) - 4;
  int rows = m + 5 + static_cast<int>(remedy.size());
  SetTextWindow(1, 1, 80, rows);
  SetTextColor(14);
  SetTextBackground(0);
  ClearTextWindow();
  for (size_t i = 0; i + 1 < lines.size(); ++i) WriteLine(lines[i]);
  WriteText(lines.back());  // 80 dashes: the cursor is on the next row already
  for (size_t i = 0; i < remedy.size(); ++i) {
    if (i > 0) WriteText("\r\n");
    WriteText(remedy[i].substr(0, 79));
  }
  SetTextWindow(1, 1, 80, Screen().Rows);
  GotoXY(1, rows + 1);
  platform::TheConsole().Flush();
}
}  // namespace

int ScreenRowsFromBiosByte(uint8_t value) {
  return value < 24 ? 25 : value + 1;
}

int ScreenRows() {
  return Screen().Rows;
}
uint8_t VideoMode() {
  return Screen().VideoModeValue;
}
bool EgaPresent() {
  return Screen().Ega;
}
uint16_t DetectAdapter() {
  return Screen().Adapter;
}

bool ColorDisplay() {
  uint16_t a = Screen().Adapter;
  return Screen().VideoModeValue != 7 && (a == 0x0300 || a == 0x0400 || a == 0x0500 || a == 0x0600);
}

void StartScreen() {
  platform::Console& hw = platform::TheConsole();
  platform::DisplayInfo info = hw.Display();
  ScreenState& state = Screen();
  state = ScreenState{};
  state.Rows = ScreenRowsFromBiosByte(info.RowsByte);
  state.VideoModeValue = info.VideoMode;
  state.Adapter = info.Adapter;
  state.Ega = info.Ega;
  bool mono = info.VideoMode == 7;
  state.NormalCursor = mono ? platform::kMonoCursor : platform::kColorCursor;
  state.BigCursor = mono ? platform::kMonoBigCursor : platform::kColorBigCursor;
  // Video memory is the console's own cell array: no segment to find, no CGA snow to wait
  // out, no multitasker's shadow buffer to ask for.
  state.StartCursor = ShapeShownIn(info.VideoMode, info.StartCursor);
  state.ConsoleAttr = info.AttrUnderCursor & 0x7F;
  state.ActiveFieldAttr = 0;
  state.Window = TextWindowRect{1, 1, 80, state.Rows};
  errors::SetReportWriter(&WriteFatalReport);
}

void EndScreen() {
  if (platform::ConsoleInstalled()) SetCursorShape(Screen().StartCursor);
}

}  // namespace screen
