/*
 * Runs two modal loops over the help window: one scrolls a wrapped text, the other moves a
 * highlight through a list. Both hide the cursor and draw the frame once, then redraw the text
 * area before each key read, so a change of position shows on the next turn. Neither puts back the
 * cursor or the cells under the window; HelpScreenGuard saves and restores those.
 */
#include "dialogs/help_viewer.h"

#include <algorithm>

#include "dialogs/help_window.h"
#include "screen/console_ops.h"
#include "screen/cursor.h"
#include "screen/input_events.h"

namespace dialogs {

using Area = HelpWindowArea;

namespace {
constexpr int kUp = HelpExtended(screen::kScanUp), kDown = HelpExtended(screen::kScanDown),
              kPgUp = HelpExtended(screen::kScanPgUp), kPgDn = HelpExtended(screen::kScanPgDn),
              kHome = HelpExtended(screen::kScanHome), kEnd = HelpExtended(screen::kScanEnd);
}

HelpViewEnd ShowHelpText(const std::string& title, const std::vector<std::string>& text,
                         int editKeyCode) {
  std::vector<std::string> lines = WrapHelpLines(text, Area::TextWidth);
  int last = std::max(0, static_cast<int>(lines.size()) - Area::TextRows);
  int top = 0;
  screen::HideCursor();
  // Where editing is refused, the key line does not offer it.
  DrawHelpWindow(title, editKeyCode < 0 ? " Esc Close   \x18\x19 PgUp PgDn Scroll "
                                        : " Esc Close   \x18\x19 PgUp PgDn Scroll   Alt-F1 Edit ");
  for (;;) {
    DrawHelpLines(lines, top);
    // The cursor, hidden, stands on the top line, where a screen reader starts reading.
    screen::GotoXY(Area::TextCol, Area::TextRow);
    int key = ReadHelpKey();
    if (key == screen::kKeyEsc || key == screen::kKeyEnter) return HelpViewEnd::Closed;
    if (key == editKeyCode) return HelpViewEnd::EditRequested;
    switch (key) {
      case kUp:
        top = std::max(0, top - 1);
        break;
      case kDown:
        top = std::min(last, top + 1);
        break;
      case kPgUp:
        top = std::max(0, top - Area::TextRows);
        break;
      case kPgDn:
        top = std::min(last, top + Area::TextRows);
        break;
      case kHome:
        top = 0;
        break;
      case kEnd:
        top = last;
        break;
      default:
        break;
    }
  }
}

int PickHelpSubject(const std::vector<std::string>& subjects) {
  // Must come before the loop, where an empty list would make the remainders divide by zero.
  if (subjects.empty()) return -1;
  int count = static_cast<int>(subjects.size());
  int selected = 0, top = 0;
  screen::HideCursor();
  DrawHelpWindow("Help subjects", " Esc Close   \x18\x19 Choose   Enter Show ");
  for (;;) {
    // Moves the view only as far as the highlight needs: from top 0, subject 20 raises top to 6,
    // showing 6 to 20, and going back to subject 3 lowers it to 3.
    top = std::clamp(top, std::max(0, selected - Area::TextRows + 1), selected);
    // Only the rows in view: a file may hold tens of thousands of subjects.
    std::vector<std::string> shown;
    for (int i = top; i < std::min(count, top + Area::TextRows); ++i) {
      shown.push_back((i == selected ? "\x10 " : "  ") + subjects[static_cast<size_t>(i)]);
    }
    DrawHelpLines(shown, 0);
    // The cursor, hidden, stands on the highlighted subject's first letter, after its mark.
    screen::GotoXY(Area::TextCol + 2, Area::TextRow + selected - top);
    int key = ReadHelpKey();
    switch (key) {
      case screen::kKeyEsc:
        return -1;
      case screen::kKeyEnter:
        return selected;
      case kUp:
        // Adding count first keeps the remainder from going negative: in a list of 30, Up from 0
        // gives 29.
        selected = (selected + count - 1) % count;
        break;
      case kDown:
        selected = (selected + 1) % count;
        break;
      case kHome:
        selected = 0;
        break;
      case kEnd:
        selected = count - 1;
        break;
      default:
        break;
    }
  }
}

}  // namespace dialogs
