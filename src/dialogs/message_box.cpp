/*
 * Draws a framed box over the screen and either waits for the key that closes it or leaves it
 * standing. The directives are taken out of the message first, the second string then decides the
 * mode, and the layout is worked out before anything is drawn. Guards and a saved console state
 * hold what the box changes, and both ways out put it back. Dialogs().LingeringBoxes links one
 * call to the next: a box left up is taken off by the call that follows.
 */
#include "dialogs/message_box.h"

#include <algorithm>
#include <vector>

#include "dialogs/box_lines.h"
#include "dialogs/box_text.h"
#include "dialogs/box_timeout.h"
#include "dialogs/box_wait.h"
#include "dialogs/button_bar.h"
#include "dialogs/dialog_state.h"
#include "platform/console/console.h"
#include "screen/colors.h"
#include "screen/console_ops.h"
#include "screen/cursor.h"
#include "screen/display.h"
#include "screen/frames.h"
#include "screen/input_events.h"
#include "screen/letter_case.h"
#include "screen/mouse_pointer.h"
#include "screen/mouse_zones.h"
#include "screen/scope_guards.h"
#include "screen/screen_state.h"
#include "screen/video.h"
#include "screen/window_stack.h"

namespace dialogs {

namespace {
constexpr int kMaxTextWidth = 76;
// The length of the prompt text with its blanks; it widens the box, centres the prompt and sets
// how many cells are recoloured, so it must change with that text.
constexpr int kPromptWidth = 18;

// Where the box stands: text columns L to L + W - 1, frame from L - 2 to L + W + 1 and
// from row T to row B.
struct BoxLayout {
  int L = 0, W = 0, T = 0, B = 0;
};

// Sizes the box by its widest part and centres it across 80 columns: W 20 gives L 31 and a frame
// from 29 to 52, and the limit of 76 gives a frame from 1 to 80. A settingRow of 255 centres it
// vertically as well: three lines with buttons on 25 rows give height 6, T 8 and B 15.
BoxLayout LayOut(const std::vector<std::string>& lines, const ButtonBar& bar, BoxMode mode,
                 int settingRow) {
  BoxLayout box;
  for (const std::string& line : lines) box.W = std::max(box.W, VisibleWidth(line));
  box.W = std::max(box.W, static_cast<int>(bar.Text.size()));
  if (HasPrompt(mode)) box.W = std::max(box.W, kPromptWidth);
  box.W = std::min(box.W, kMaxTextWidth);
  box.L = (kMaxTextWidth - box.W) / 2 + 3;
  int n = static_cast<int>(lines.size());
  // With buttons: the text, a blank row, the button row and a row for the button shadow.
  int height = mode == BoxMode::Buttons ? n + 3 : n;
  int rows = screen::ScreenRows();
  box.T = settingRow == 255 ? (rows - (height + 2)) / 2 : settingRow;
  box.T = std::max(box.T, 1);  // a row above the screen (0) is its first row
  box.B = box.T + height + 1;
  // A box reaching below the screen moves up whole: T 22 and B 29 on 25 rows become 18 and 25.
  if (box.B > rows) {
    box.T -= box.B - rows;
    box.B = rows;
  }
  box.T = std::max(box.T, 1);  // a box taller than the screen starts at the top
  return box;
}

// The cursor, the text window and their restoring around a box.
struct SavedConsole {
  int Col0, Row0;
  uint16_t Shape;
  screen::TextWindowRect Window;
};

// The shape has to be read before HideCursor changes it. The position is the console's own, not
// relative to a text window, and goes back through the console too.
SavedConsole SaveConsole() {
  platform::Console& hw = platform::TheConsole();
  SavedConsole saved{hw.CursorCol(), hw.CursorRow(), screen::CursorShapeToRestore(),
                     screen::Screen().Window};
  screen::HideCursor();
  screen::SetTextWindow(1, 1, 80, screen::ScreenRows());
  return saved;
}

void RestoreWindow(const SavedConsole& saved) {
  const screen::TextWindowRect& w = saved.Window;
  screen::SetTextWindow(w.X1, w.Y1, w.X2, w.Y2);
}

// With `shape` false only the position returns, and the cursor stays hidden.
void RestoreCursor(const SavedConsole& saved, bool shape) {
  if (shape) screen::SetCursorShape(saved.Shape);
  platform::TheConsole().SetCursorPos(saved.Col0, saved.Row0);
}

int LineColumn(const BoxLayout& box, int width, bool centered) {
  return centered ? box.L + (box.W - width) / 2 : box.L;
}
}  // namespace

uint8_t MessageBox(const std::string& message, const std::string& buttons) {
  DialogState& dialogs = Dialogs();
  const BoxSettings& settings = dialogs.Box;
  // Done before the message is looked at, so a call with an empty message still removes a
  // lingering box and then returns 0.
  if (dialogs.LingeringBoxes > 0) {
    screen::PopWindow();
    --dialogs.LingeringBoxes;
  }
  std::string msg = message;
  BoxDirectives directives = TakeDirectives(msg);
  if (msg.empty()) return 0;

  BoxMode mode = BoxModeOf(buttons);
  ButtonBar bar;
  if (mode == BoxMode::Buttons) bar = BuildButtonBar(buttons, settings.RaisedButtons);
  std::vector<std::string> lines = SplitBoxLines(msg);
  int n = static_cast<int>(lines.size());
  BoxLayout box = LayOut(lines, bar, mode, settings.Row);
  bool centered = directives.Centered || n == 1;  // a single line always stands centred

  // Each guard is made before the change it covers: colours before SetColors, cells before
  // OpenWindow. The saved area reaches two columns and one row beyond the frame.
  screen::ColorsGuard colors;
  screen::SetColors(settings.FrameFg, settings.FrameBg, 0, 0);
  screen::WindowGuard window(box.L - 2, box.T, box.L + box.W + 3, box.B + 1);  // with the shadow
  screen::OpenWindow(box.L - 2, box.T, box.L + box.W + 1, box.B, settings.Style, settings.Title);
  screen::MouseGuard mouse;
  bool showOnly = mode == BoxMode::ShowOnly || mode == BoxMode::ShowOnlyHidden;
  if (screen::MousePresent() && mode != BoxMode::Buttons && !showOnly) {
    screen::AddMouseZone(box.L - 2, box.T, box.L + box.W + 1, box.B, kBoxClickKey,
                         screen::kLeftUp | screen::kRightUp | screen::kMiddleUp);
  }
  SavedConsole saved = SaveConsole();
  // OpenWindow ran with the frame colours, so the inside, from L - 1 to L + W, is recoloured here
  // for the text.
  for (int row = box.T + 1; row <= box.B - 1; ++row) {
    screen::ChangeAttr(box.L - 1, row, box.W + 2, settings.TextFg, settings.TextBg);
  }
  screen::SetColors(settings.TextFg, settings.TextBg, 0, 0);
  // Shared by all the lines and closed once after the last, so it must stay outside the loop.
  ColorCodeSaves saves;
  for (int i = 1; i <= n; ++i) {
    const std::string& line = lines[static_cast<size_t>(i - 1)];
    WriteBoxLine(LineColumn(box, VisibleWidth(line), centered), box.T + i, line, saves);
  }
  CloseColorCodes(saves);
  int barCol = LineColumn(box, static_cast<int>(bar.Text.size()), centered);
  int barRow = box.T + n + 2;
  if (mode == BoxMode::Buttons) {
    DrawButtons(bar, barCol, barRow, settings);
    screen::AddMouseZone(box.L - 2, box.T, box.L + box.W + 1, box.B, kBoxClickKey,
                         screen::kRightUp);
  }

  // Returns without waiting, so a timeout in the message has no effect here. ShowOnlyHidden leaves
  // the cursor hidden.
  if (showOnly) {
    RestoreWindow(saved);
    RestoreCursor(saved, mode == BoxMode::ShowOnly);
    colors.Pop();
    window.Keep();  // the next box takes the lingering one off the screen
    ++dialogs.LingeringBoxes;
    mouse.Pop();
    return 0;
  }

  // The time counts from here, after the box is drawn.
  BoxTimeout timeout;
  if (directives.HasTimeout) {
    timeout = TimeoutFrom(platform::TheConsole().Ticks(), directives.TimeoutSeconds);
  }
  int promptCol = box.L + (box.W - kPromptWidth) / 2;
  if (HasPrompt(mode)) {
    screen::Say(promptCol, box.B, kPressAnyKey);
    if (mode == BoxMode::FramePrompt) {
      screen::ChangeAttr(promptCol, box.B, kPromptWidth, settings.FrameFg, settings.FrameBg);
    }
  }
  uint8_t c;
  if (mode == BoxMode::Buttons) {
    c = RunButtonBar(bar, barCol, barRow, settings, timeout);
  } else {
    // Upper-cased like the result below, so the caller may give the closing keys in either case.
    std::string keys = buttons;
    screen::UpperString(keys);
    c = WaitForBoxKey(mode, keys, timeout, promptCol, box.B);
  }

  RestoreWindow(saved);
  uint8_t result = screen::UpCaseChar(c);
  RestoreCursor(saved, true);
  colors.Pop();
  window.Pop();
  mouse.Pop();
  return result;
}

}  // namespace dialogs
