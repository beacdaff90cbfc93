// The ReadGets loop: the start and end of a read and the run from field to field.
#include "forms/read_gets.h"

#include <algorithm>
#include <string>

#include "forms/field_cursor.h"
#include "forms/field_visit.h"
#include "forms/forms_state.h"
#include "forms/get_table.h"
#include "platform/help/help_context.h"
#include "screen/colors.h"
#include "screen/console_ops.h"
#include "screen/cursor.h"
#include "screen/display.h"
#include "screen/input_events.h"
#include "screen/mouse_pointer.h"
#include "screen/mouse_zones.h"
#include "screen/screen_state.h"
#include "screen/video.h"

namespace forms {

namespace {
using Read = ReadInProgress;
constexpr uint8_t kFieldZoneMask = screen::kLeftDown | screen::kLeftUp;

// The edit state of the field an enclosing read is on, put aside while a hook procedure
// runs a form of its own and brought back when that form ends.
class EnclosingFieldGuard {
 public:
  // Copies the values before StartRead runs, because the inner read edits through the same shared
  // FormsState.
  EnclosingFieldGuard()
      : text_(Forms().EditBuffer),
        cursor_(Forms().Cursor),
        firstKey_(Forms().FirstKey),
        typed_(Forms().Typed),
        choice_(Forms().ChoiceIndex) {}
  // Also runs when an exception leaves ReadGets, so the outer field gets its text and cursor back
  // either way.
  ~EnclosingFieldGuard() {
    FormsState& s = Forms();
    s.EditBuffer = text_;
    s.Cursor = cursor_;
    s.FirstKey = firstKey_;
    s.Typed = typed_;
    s.ChoiceIndex = choice_;
  }
  // A copy would write the saved values back a second time, over whatever had changed since.
  EnclosingFieldGuard(const EnclosingFieldGuard&) = delete;
  EnclosingFieldGuard& operator=(const EnclosingFieldGuard&) = delete;

 private:
  std::string text_;
  int cursor_;
  bool firstKey_, typed_;
  int choice_;
};

// The low four bits are the text colour and the high four the background: 0x1F gives 15 on 1.
void SetConsoleColour(uint8_t attr) {
  screen::SetTextColor(attr & 0x0F);
  screen::SetTextBackground(attr >> 4);
}

void StartRead(Read& r) {
  platform::Help().Context = platform::kHelpForm;
  GetTable& table = *r.Table();
  for (int n = 1; n <= r.count; ++n) {
    ShowGet(n, true);
    const GetEntry& g = table.Get(n);
    // A field that flows onto further rows can be clicked on its first row.
    int lastCol = std::min(g.GetCol + BufferLength(g) - 1, platform::kScreenColumns);
    // The zone key is the field number negated in 16 bits: field 1 has 65535, field 2 has 65534. A
    // 20-character field at column 70 gets a zone ending at column 80, not 89.
    screen::AddMouseZone(g.GetCol, g.Row, lastCol, g.Row, static_cast<uint16_t>(-n),
                         kFieldZoneMask);
  }
  screen::AddMouseZone(1, 1, platform::kScreenColumns, screen::ScreenRows(), kRightClickKey,
                       screen::kRightUp);
  r.cursorShape = screen::CursorShapeToRestore();
  screen::ShowCursor();
  // The pointer position is read before the zones are activated and set again afterwards, so the
  // pointer stays where the user left it.
  int col = 0, row = 0;
  screen::GetMousePos(col, row);
  screen::ActivateMouseZones();
  screen::SetMousePos(col, row);
}

void EndRead(Read& r) {
  FormsState& s = Forms();
  screen::ClearMouseZones();
  platform::Help().Context = platform::kHelpNone;
  if (s.GetLevel > 1) s.CurrentBuffer = s.Levels[s.GetLevel - 1].SavedBuffer;
  // The table is looked up again because it may be gone or shorter by now; the repaint stops at
  // the smaller count.
  GetTable* table = r.Table();
  int shown = table == nullptr ? 0 : std::min(r.count, table->Count);
  const screen::TextWindowRect& w = screen::Screen().Window;
  for (int n = 1; n <= shown; ++n) {
    const GetEntry& g = table->Get(n);
    // GET positions count from the window's corner: with X1 = 5, GetCol 10 becomes column 14.
    screen::PutAttr(BufferLength(g), w.Y1 + g.Row - 1, w.X1 + g.GetCol - 1, g.NormalAttr);
  }
  // Must follow the repaint, which still reads the entries.
  if (table != nullptr) ClearGets();
  SetConsoleColour(screen::Screen().NormalAttr);
  screen::SetCursorShape(r.cursorShape);
  platform::Help().Get = 0;
}

}  // namespace

void ReadGets() {
  FormsState& s = Forms();
  Read r;
  r.startColumn = 0;
  // Set before the early return, so a level without GETs reports a completed read with ExitKey 0.
  s.ExitKey = 0;
  s.ReadExitCode = kReadCompleted;
  r.level = s.GetLevel;
  if (r.Table() == nullptr || r.Table()->Count == 0) return;
  r.count = r.Table()->Count;
  EnclosingFieldGuard enclosing;

  StartRead(r);
  // A starting field is requested for one read only: with 5 GETs, 3 starts there, while 0 or 7
  // falls back to field 1.
  int next = (s.SGNextField >= 1 && s.SGNextField <= r.count) ? s.SGNextField : 1;
  s.SGNextField = 0;
  while (next != kReadEnds && r.HasField(next)) {
    platform::Help().Get = next;
    SetConsoleColour(r.Table()->Get(next).NormalAttr);
    next = EditField(r, next);
  }
  EndRead(r);
}

void SetEscapeOn() {
  Forms().EscapeEnabled = true;
}

void SetRangeMessageOff() {
  Forms().RangeMessage = false;
}

}  // namespace forms
