/*
 * Draws a numbered list in a framed window and loops over input events until one of them makes a
 * choice. Run draws the items and registers their mouse zones, then hands each event to Decide,
 * which moves or sets the selection that Run redraws as a bar. The selection outlives Run, so the
 * caller reads it afterwards and a later Run starts from it.
 */
#include "menu/pick_menu.h"

#include "screen/colors.h"
#include "screen/console_ops.h"
#include "screen/cursor.h"
#include "screen/display.h"
#include "screen/frames.h"
#include "screen/input_events.h"
#include "screen/input_keys.h"
#include "screen/mouse_pointer.h"
#include "screen/mouse_zones.h"
#include "screen/screen_state.h"

namespace menu {

// Centres the frame on 80 columns: width 40 gives text column 21, with the frame from column 20 to
// 59.
PickMenu::PickMenu(const std::string& title, int width)
    : column_((80 - width) / 2 + 1), width_(width), title_(" " + title + " ") {
  title_ = title_.substr(0, 80);
}

// The limit of nine keeps each item reachable with a single digit key.
void PickMenu::AddItem(const std::string& text) {
  if (count_ == kMaxItems) return;
  ++count_;
  items_[static_cast<size_t>(count_ - 1)] = (std::to_string(count_) + ". " + text).substr(0, 80);
}

void PickMenu::WriteAt(const std::string& text, int column, int row) {
  screen::GotoXY(column, row);
  screen::WriteText(text);
}

// Pads with blanks to the inside width so the bar spans the window; a longer line is not cut, so
// items must fit.
void PickMenu::WriteBar(int item) {
  std::string line = " " + items_[static_cast<size_t>(item - 1)];
  if (static_cast<int>(line.size()) < width_ - 2) line.resize(static_cast<size_t>(width_ - 2), ' ');
  WriteAt(line, column_, kTopRow + item);
}

void PickMenu::FocusBar() {
  screen::GotoXY(column_ + 1, kTopRow + selected_);
}

// Esc chooses the last item, so callers should add their exit entry last. Arrows may leave the
// selection at 0 or count_ + 1, which Run wraps before using it as an index.
bool PickMenu::Decide(const screen::InputEvent& event) {
  if (event.Kind() == screen::kKeyEvent && event.Char() != 0) {
    uint8_t c = event.Char();
    if (c == screen::kKeyEnter) return true;
    if (c == screen::kKeyEsc) {
      selected_ = count_;
      return true;
    }
    if (c >= '1' && c <= '0' + count_) {
      selected_ = c - '0';
      return true;
    }
    return false;
  }
  if (event.Kind() == screen::kKeyEvent) {
    switch (event.Scan()) {
      case screen::kScanRight:
      case screen::kScanDown:
        ++selected_;
        break;
      case screen::kScanLeft:
      case screen::kScanUp:
        --selected_;
        break;
      default:
        break;
    }
    return false;
  }
  if (event.Kind() == screen::kMouseEvent && screen::MousePresent() && event.ZoneKey() >= 1 &&
      event.ZoneKey() <= count_) {
    selected_ = event.ZoneKey();
    return true;
  }
  return false;
}

void PickMenu::Run() {
  if (count_ == 0) return;
  screen::HideCursor();
  screen::SetColors(15, 1, 15, 1);
  // Items occupy rows 8 to 7 + count_, so the bottom frame falls on count_ + 8: row 11 for three
  // items.
  screen::OpenWindow(column_ - 1, kTopRow, column_ + width_ - 2, count_ + 8,
                     screen::kSystemFrameStyle, "\xB5" + title_ + "\xC6");
  for (int i = 1; i <= count_; ++i) {
    const std::string& item = items_[static_cast<size_t>(i - 1)];
    WriteAt(item, column_ + 1, kTopRow + i);
    if (screen::MousePresent()) {
      screen::AddMouseZone(column_ + 1, kTopRow + i, column_ + static_cast<int>(item.size()),
                           kTopRow + i, static_cast<uint16_t>(i), screen::kLeftUp);
    }
  }
  // A monochrome bar is black on light grey; a colour one keeps the white letters.
  if (!screen::ColorDisplay()) screen::SetTextColor(0);
  screen::SetTextBackground(15);
  WriteBar(selected_);
  FocusBar();
  if (screen::MousePresent()) screen::ActivateMouseZones();
  bool chosen = false;
  while (!chosen) {
    int old = selected_;
    screen::InputEvent event;
    screen::ReadEvent(event);
    if (screen::MousePresent())
      screen::PushMouse();  // parks the zones and hides the pointer for the redraw
    chosen = Decide(event);
    // With three items, Up from item 1 gives 0 and wraps to 3, and Down from 3 gives 4 and wraps
    // to 1.
    if (selected_ == 0) selected_ = count_;
    if (selected_ == count_ + 1) selected_ = 1;
    screen::SetTextBackground(1);
    // The old bar is repainted first, so when the selection has not moved the second write leaves
    // it highlighted.
    WriteBar(old);
    screen::SetTextBackground(15);
    WriteBar(selected_);
    FocusBar();
    if (screen::MousePresent()) screen::PopMouse();
  }
  if (screen::MousePresent()) screen::ClearMouseZones();
  screen::ShowCursor();
}

}  // namespace menu
