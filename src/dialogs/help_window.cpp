#include "dialogs/help_window.h"

#include <algorithm>
#include <exception>
#include <string_view>

#include "dialogs/dialog_state.h"
#include "platform/help/help_context.h"
#include "screen/colors.h"
#include "screen/console_ops.h"
#include "screen/cursor.h"
#include "screen/display.h"
#include "screen/frames.h"
#include "screen/input_events.h"
#include "screen/input_keys.h"
#include "screen/mouse_zones.h"
#include "screen/scope_guards.h"
#include "screen/screen_state.h"
#include "screen/video.h"

namespace dialogs {

using Area = HelpWindowArea;

HelpScreenGuard::HelpScreenGuard() : exceptions_(std::uncaught_exceptions()) {
  cursor_x_ = screen::WhereX();
  cursor_y_ = screen::WhereY();
  cursor_shape_ = screen::CursorShape();
  const screen::TextWindowRect& w = screen::Screen().Window;
  window_[0] = w.X1, window_[1] = w.Y1, window_[2] = w.X2, window_[3] = w.Y2;
  context_ = platform::Help().Context;
  // While help is open its own keys are read as keys: the hook must not call help again.
  platform::Help().Context = platform::kHelpEditor;
  // A form being read keeps its fields while help runs on a level of its own.
  if (Dialogs().Help.PushLevel) Dialogs().Help.PushLevel();
  saved_window_.emplace(Area::X1, Area::Y1, Area::X2 + 2, Area::Y2 + 1);
  saved_colors_.emplace();
  parked_mouse_.emplace();
  screen::SetTextWindow(1, 1, 80, screen::ScreenRows());
}

HelpScreenGuard::~HelpScreenGuard() {
  platform::Help().Context = context_;
  // A fatal error raised inside help has written its report: leave the screen to it (the
  // guards then only take their entries off the stacks).
  if (std::uncaught_exceptions() > exceptions_) return;
  parked_mouse_->Pop();
  saved_colors_->Pop();
  saved_window_->Pop();
  if (Dialogs().Help.PopLevel) Dialogs().Help.PopLevel();
  screen::SetTextWindow(window_[0], window_[1], window_[2], window_[3]);
  screen::GotoXY(cursor_x_, cursor_y_);
  screen::SetCursorShape(cursor_shape_);
}

void DrawHelpWindow(const std::string& title, const std::string& keyLine) {
  screen::SetColors(15, 3, 0, 3);
  screen::OpenWindow(Area::X1, Area::Y1, Area::X2, Area::Y2, screen::kSystemFrameStyle,
                     screen::FramedTitle(title));
  std::string keys = keyLine.substr(0, static_cast<size_t>(Area::TextWidth));
  screen::PutText(keys, Area::KeyRow,
                  Area::X1 + 1 + (Area::X2 - Area::X1 - 1 - static_cast<int>(keys.size())) / 2,
                  screen::MakeAttr(14, 3));
}

void DrawHelpLines(const std::vector<std::string>& lines, int first) {
  for (int i = 0; i < Area::TextRows; ++i) {
    size_t index = static_cast<size_t>(first + i);
    std::string text = index < lines.size() ? lines[index] : "";
    text.resize(static_cast<size_t>(Area::TextWidth), ' ');
    screen::PutText(text, Area::TextRow + i, Area::TextCol, screen::MakeAttr(0, 3));
  }
}

int ReadHelpKey() {
  screen::MouseGuard mouse;
  screen::AddMouseZone(1, 1, 80, screen::ScreenRows(), 0x8001, screen::kRightUp);
  screen::ActivateMouseZones();
  screen::InputEvent event;
  screen::ReadEvent(event);
  mouse.Pop();
  if (event.Kind() == screen::kMouseEvent) return screen::kKeyEsc;
  return event.Char() != 0 ? event.Char() : HelpExtended(event.Scan());
}

std::vector<std::string> WrapHelpLines(const std::vector<std::string>& lines, int width) {
  std::vector<std::string> out;
  // Views into the line, not copies of what is left of it: a line of a help file may be
  // megabytes long, and copying the rest for every row cut from it would take minutes.
  for (std::string_view line : lines) {
    while (static_cast<int>(line.size()) > width) {
      size_t cut = line.rfind(' ', static_cast<size_t>(width));
      if (cut == std::string_view::npos || cut == 0) cut = static_cast<size_t>(width);
      out.emplace_back(line.substr(0, cut));
      size_t next = line.find_first_not_of(' ', cut);
      line = next == std::string_view::npos ? std::string_view() : line.substr(next);
    }
    out.emplace_back(line);
  }
  return out;
}

}  // namespace dialogs
