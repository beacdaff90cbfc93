#include "dialogs/help_editor.h"

#include <algorithm>

#include "dialogs/box_settings.h"
#include "dialogs/help_window.h"
#include "dialogs/message_box.h"
#include "screen/console_ops.h"
#include "screen/cursor.h"
#include "screen/frames.h"
#include "screen/input_events.h"

namespace dialogs {

using Area = HelpWindowArea;

namespace {

constexpr int kUp = HelpExtended(screen::kScanUp), kDown = HelpExtended(screen::kScanDown),
              kLeft = HelpExtended(screen::kScanLeft), kRight = HelpExtended(screen::kScanRight),
              kPgUp = HelpExtended(screen::kScanPgUp), kPgDn = HelpExtended(screen::kScanPgDn),
              kHome = HelpExtended(screen::kScanHome), kEnd = HelpExtended(screen::kScanEnd),
              kDel = HelpExtended(screen::kScanDel);

// The text being edited and the cursor in it (line and column counted from 0).
struct HelpEdit {
  std::vector<std::string> Lines;
  int Line = 0, Col = 0, Top = 0;

  std::string& Current() { return Lines[static_cast<size_t>(Line)]; }
  int Length() { return static_cast<int>(Current().size()); }
  int LastLine() const { return static_cast<int>(Lines.size()) - 1; }
};

// A line grown past the window's width wraps as a long line does when the text is opened:
// at its last blank within the width (the blanks there become the line break), or at the
// width where a word fills the row. What lies beyond goes onto a new line below it, and the
// cursor goes with the character it stood after.
void WrapCurrentLine(HelpEdit& e) {
  std::string& line = e.Current();
  size_t cut = line.rfind(' ', static_cast<size_t>(Area::TextWidth));
  if (cut == std::string::npos || cut == 0) cut = static_cast<size_t>(Area::TextWidth);
  size_t next = line.find_first_not_of(' ', cut);
  if (next == std::string::npos) next = line.size();
  std::string rest = line.substr(next);
  line.erase(cut);
  e.Lines.insert(e.Lines.begin() + e.Line + 1, rest);
  if (e.Col > static_cast<int>(cut)) {
    ++e.Line;
    e.Col = std::max(0, e.Col - static_cast<int>(next));
  }
}

void Type(HelpEdit& e, uint8_t c) {
  e.Current().insert(static_cast<size_t>(e.Col), 1, static_cast<char>(c));
  ++e.Col;
  if (e.Length() > Area::TextWidth) WrapCurrentLine(e);
}

void SplitLine(HelpEdit& e) {
  std::string rest = e.Current().substr(static_cast<size_t>(e.Col));
  e.Current().erase(static_cast<size_t>(e.Col));
  e.Lines.insert(e.Lines.begin() + e.Line + 1, rest);
  ++e.Line;
  e.Col = 0;
}

// Joins line `line + 1` onto `line` when the two fit on one line.
bool JoinNext(HelpEdit& e, int line) {
  if (line >= e.LastLine()) return false;
  std::string& a = e.Lines[static_cast<size_t>(line)];
  const std::string& b = e.Lines[static_cast<size_t>(line + 1)];
  if (static_cast<int>(a.size() + b.size()) > Area::TextWidth) return false;
  a += b;
  e.Lines.erase(e.Lines.begin() + line + 1);
  return true;
}

void Backspace(HelpEdit& e) {
  if (e.Col > 0) {
    e.Current().erase(static_cast<size_t>(--e.Col), 1);
  } else if (e.Line > 0) {
    int col = static_cast<int>(e.Lines[static_cast<size_t>(e.Line - 1)].size());
    if (JoinNext(e, e.Line - 1)) {
      --e.Line;
      e.Col = col;
    }
  }
}

void Delete(HelpEdit& e) {
  if (e.Col < e.Length()) {
    e.Current().erase(static_cast<size_t>(e.Col), 1);
  } else {
    JoinNext(e, e.Line);
  }
}

void MoveTo(HelpEdit& e, int line) {
  e.Line = std::clamp(line, 0, e.LastLine());
  e.Col = std::min(e.Col, e.Length());
}

// Handles one key; false when it was Esc.
bool EditKey(HelpEdit& e, int key) {
  switch (key) {
    case screen::kKeyEsc:
      return false;
    case screen::kKeyEnter:
      SplitLine(e);
      break;
    case screen::kKeyBackspace:
      Backspace(e);
      break;
    case kDel:
      Delete(e);
      break;
    case kLeft:
      if (e.Col > 0) {
        --e.Col;
      } else if (e.Line > 0) {
        --e.Line;
        e.Col = e.Length();
      }
      break;
    case kRight:
      if (e.Col < e.Length()) {
        ++e.Col;
      } else if (e.Line < e.LastLine()) {
        ++e.Line;
        e.Col = 0;
      }
      break;
    case kUp:
      MoveTo(e, e.Line - 1);
      break;
    case kDown:
      MoveTo(e, e.Line + 1);
      break;
    case kPgUp:
      MoveTo(e, e.Line - Area::TextRows);
      break;
    case kPgDn:
      MoveTo(e, e.Line + Area::TextRows);
      break;
    case kHome:
      e.Col = 0;
      break;
    case kEnd:
      e.Col = e.Length();
      break;
    default:
      // Characters, code page letters included; other extended keys do nothing.
      if (key >= 32 && key != 127 && key < 256) Type(e, static_cast<uint8_t>(key));
      break;
  }
  return true;
}

void Draw(HelpEdit& e) {
  e.Top = std::clamp(e.Top, std::max(0, e.Line - Area::TextRows + 1), e.Line);
  DrawHelpLines(e.Lines, e.Top);
  screen::GotoXY(Area::TextCol + e.Col, Area::TextRow + e.Line - e.Top);
}

}  // namespace

bool EditHelpText(const std::string& title, std::vector<std::string>& lines) {
  // Lines wider than the window are edited as F1 shows them, word-wrapped into rows: cut
  // to the window's width they would lose their ends on the next save.
  HelpEdit e{lines.empty() ? std::vector<std::string>{""} : WrapHelpLines(lines, Area::TextWidth)};
  const std::vector<std::string> opened = e.Lines;
  DrawHelpWindow(title, " Esc Finish   Enter New line   \x18\x19\x1B\x1A PgUp PgDn Move ");
  screen::ShowCursor();
  for (;;) {
    Draw(e);
    if (EditKey(e, ReadHelpKey())) continue;
    // A text left as it was opened has nothing to save: Esc just leaves.
    if (e.Lines == opened) return false;
    SetMessageBox(10, screen::kSystemFrameStyle, screen::FramedTitle("HELP"));
    uint8_t answer = MessageBox(";Save the new help text?CENTERTEXT", "BUTTONS=YES NO CANCEL");
    if (answer == 'Y') {
      lines = e.Lines;
      return true;
    }
    if (answer == 'N') return false;
    screen::ShowCursor();
  }
}

}  // namespace dialogs
