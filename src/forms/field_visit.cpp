#include "forms/field_visit.h"

#include <string>

#include "errors/errors.h"
#include "forms/country.h"
#include "forms/field_checks.h"
#include "forms/field_cursor.h"
#include "forms/field_display.h"
#include "forms/field_editors.h"
#include "forms/formatting.h"
#include "forms/get_levels.h"
#include "forms/get_table.h"
#include "forms/read_gets_keys.h"
#include "forms/real_fields.h"
#include "platform/help/help_context.h"
#include "screen/console_ops.h"
#include "screen/input_events.h"
#include "screen/input_keys.h"

namespace forms {

namespace {
using Read = ReadInProgress;

// How a key, a click or a jump asks to leave the field, beyond the cursor standing outside.
enum class Leave { No, EndRead, EndNow, FirstField, LastField, Jump };

// One visit of a field: what the keys asked for so far.
struct Visit {
  GetEntry f;
  int number = 0;
  Leave leave = Leave::No;
  int lastCommand = kCmdNone;
};

void EnterField(Read& r, Visit& v) {
  FormsState& s = Forms();
  s.CurrentBuffer = &s.EditBuffer;
  LoadField(v.f);
  s.Cursor = v.f.GetCol;
  if (r.startColumn != 0 && s.EditBuffer.find_first_not_of(' ') != std::string::npos) {
    s.Cursor = r.startColumn;
  }
  r.startColumn = 0;
  screen::GotoXY(v.f.GetCol, v.f.Row);
  s.CurrentGet = v.number;
  if (s.HintProc != nullptr) {
    CallHook(s.HintProc, v.number, v.f.Width);
    LoadField(v.f);
  }
  EnterFieldPosition(v.f);
  s.FirstKey = true;
  s.Typed = false;
  s.ChoiceIndex = 0;
}

// A left click or press that lands on the field being edited (or anywhere but another
// field): the cursor goes to the clicked column when the field has it.
void PlaceByClick(const Visit& v, int col) {
  FormsState& s = Forms();
  s.Cursor = (col >= v.f.GetCol && col <= v.f.EndCol) ? col : v.f.GetCol;
  s.FirstKey = false;
}

// Acts on one command code and notes what the visit asks for; true when a typed character
// was taken.
bool ActOnCommand(Visit& v, const KeyCommand& key) {
  FormsState& s = Forms();
  const GetEntry& f = v.f;
  switch (key.Command) {
    case kCmdNone:
    case kCmdCtrlRight:
    case kCmdCtrlLeft:
    case kCmdMemo:
      break;
    case kCmdWordLeft:
      WordLeft(f);
      break;
    case kCmdLastField:
      v.leave = Leave::LastField;
      break;
    case kCmdRight:
      CursorRight(f);
      break;
    case kCmdUp:
      s.Cursor = f.GetCol - 1;
      if (v.number == 1) s.ReadExitCode = kReadBackward;
      break;
    case kCmdWordRight:
      WordRight(f);
      break;
    case kCmdDelete:
      DeleteChar(f);
      break;
    case kCmdBackspace:
      Backspace(f);
      break;
    case kCmdLineFeed:
    case kCmdEnter:
    case kCmdDown:
      s.Cursor = f.EndCol + 1;
      break;
    case kCmdHome:
      CursorHome(f);
      break;
    case kCmdPgDn:
      s.ReadExitCode = kReadForward;
      v.leave = Leave::EndRead;
      break;
    case kCmdEnd:
      CursorEnd(f);
      break;
    case kCmdPgUp:
      s.ReadExitCode = kReadBackward;
      v.leave = Leave::EndRead;
      break;
    case kCmdQuit:
      s.ReadExitCode = kReadQuit;
      v.leave = Leave::EndNow;
      break;
    case kCmdFirstField:
      v.leave = Leave::FirstField;
      break;
    case kCmdLeft:
      CursorLeft(f);
      if (s.Cursor < f.GetCol && v.number == 1) s.ReadExitCode = kReadBackward;
      break;
    case kCmdDeleteWord:
      DeleteWord(f);
      break;
    case kCmdUndo:
      Undo(f);
      break;
    case kCmdInsert:
      ToggleInsert();
      break;
    case kCmdEndRead:
      s.ReadExitCode = kReadCompleted;
      v.leave = Leave::EndRead;
      break;
    case kCmdClearToEnd:
      ClearToEnd(f);
      break;
    case kCmdEsc:
      if (s.EscapeEnabled) {
        s.ReadExitCode = kReadEscaped;
        v.leave = Leave::EndNow;
      }
      break;
    default:
      // Function keys and other extended keys do nothing; a character is typed.
      if (key.Extended || f.Type == FieldType::Memo) break;
      if (!TypeChar(f, key.Command)) break;
      AdvanceAfterTyped(f);
      return true;
  }
  return false;
}

// The Real and M-field rules that may refuse or turn a key before it is acted on.
void FilterKey(Visit& v, KeyCommand& key) {
  FormsState& s = Forms();
  const GetEntry& f = v.f;
  if (!key.Extended && f.Type == FieldType::Real) {
    bool refused = (key.Command == static_cast<uint8_t>(Country().DecimalPoint) &&
                    !RealAcceptsDecimalPoint(f)) ||
                   (key.Command == '-' && !RealAcceptsMinus(f));
    if (refused) {
      key.Command = kCmdNone;
      s.ExitKey = 0;
    }
  }
  if (f.FunctionChar == 'M' && !key.Extended) {
    if (key.Command == ' ') NextChoice(f);
    switch (key.Command) {
      case kCmdUp:
      case kCmdEnter:
      case kCmdPgDn:
      case kCmdPgUp:
      case kCmdEndRead:
      case kCmdDown:
      case kCmdEsc:
        break;
      default:
        key.Command = kCmdNone;
    }
  }
}

bool IsCursorKey(int command) {
  return command == kCmdRight || command == kCmdBackspace || command == kCmdHome ||
         command == kCmdEnd || command == kCmdLeft;
}

// What follows the action on a key: the re-formatting of numbers.
void AfterKey(Visit& v, const KeyCommand& key, bool typedDecimalPoint, int screenCursor) {
  FormsState& s = Forms();
  s.FirstKey = false;
  const GetEntry& f = v.f;
  if (typedDecimalPoint) AfterDecimalPoint(f);
  if (key.Command == kCmdEnter && !key.Extended && IsNumericType(f.Type) && s.Typed &&
      FieldLength(f) > 1) {
    RealignNumber(f, IsCursorKey(v.lastCommand), screenCursor);
  }
}

// Where the read goes after field v ended; -1 when it ends.
int FollowingField(const Read& r, const Visit& v) {
  FormsState& s = Forms();
  int next = kReadEnds;
  switch (v.leave) {
    case Leave::EndRead:
    case Leave::EndNow:
      break;
    case Leave::FirstField:
      next = 1;
      break;
    case Leave::LastField:
      next = r.count;
      break;
    default:
      next = s.Cursor > v.f.EndCol ? v.number + 1 : v.number - 1;
      if (next < 1 || next > r.count) next = kReadEnds;
  }
  if (s.SGNextField > r.count) {
    errors::RaiseError(kRequestBeyondRange, "SGNextField = " + std::to_string(s.SGNextField) +
                                                "\r\nValid Range = 1.." + std::to_string(r.count) +
                                                " [ReadGets]");
    next = kReadEnds;
  } else if (s.SGNextField >= 1) {
    next = s.SGNextField;
  }
  s.SGNextField = 0;
  return next;
}

int EndField(const Read& r, const Visit& v) {
  BufferToField(v.f);
  ShowGet(v.number, true);
  return FollowingField(r, v);
}

// Reads one event; true when it is a key (or a right click, which acts as Esc) that the
// key loop goes on with, false when a click has been dealt with here.
bool NextEvent(Read& r, Visit& v, KeyCommand& key) {
  platform::HelpState& help = platform::Help();
  uint8_t context = help.Context;
  help.Context = platform::kHelpForm;
  screen::InputEvent event;
  screen::ReadEvent(event);
  help.Context = context;

  if (event.Kind() != screen::kMouseEvent) {
    key = event.Char() == 0 ? ExtendedKeyCommand(event.Scan()) : PlainKeyCommand(event.Char());
    Forms().ExitKey = key.ExitKey;
    return true;
  }
  uint16_t zone = event.ZoneKey();
  if (zone == kRightClickKey) {
    key = PlainKeyCommand(kCmdEsc);
    Forms().ExitKey = kCmdEsc;
    return true;
  }
  int target = -static_cast<int16_t>(zone);
  if (target <= 0) return false;
  if (event.DoubleClick() && target == v.number) return false;
  if ((event.ButtonBits() & screen::kLeftUp) != 0 && target != v.number && r.HasField(target)) {
    const GetEntry& g = r.Table()->Get(target);
    Forms().SGNextField = target;
    r.startColumn = (event.Col() >= g.GetCol && event.Col() <= g.EndCol) ? event.Col() : g.GetCol;
    Forms().FirstKey = false;
    v.leave = Leave::Jump;
    return false;
  }
  PlaceByClick(v, event.Col());
  return false;
}

// Forgets what a refused leave asked for: the user stays in the field as if the key or
// click had only moved the cursor to the first column.
void ForgetRefusedLeave(Read& r, Visit& v, int8_t exitCodeBefore) {
  FormsState& s = Forms();
  if (v.leave == Leave::Jump) {
    s.SGNextField = 0;
    r.startColumn = 0;
  }
  v.leave = Leave::No;
  s.ReadExitCode = exitCodeBefore;
}

}  // namespace

int EditField(ReadInProgress& r, int number) {
  FormsState& s = Forms();
  Visit v{r.Table()->Get(number), number};
  EnterField(r, v);
  for (;;) {
    SkipLiterals(v.f);
    PlaceScreenCursor(v.f);
    s.CurrentGet = number;
    int screenCursor = s.Cursor;
    int8_t exitCodeBefore = s.ReadExitCode;
    KeyCommand key;
    if (NextEvent(r, v, key)) {
      FilterKey(v, key);
      bool decimalPoint = v.f.Type == FieldType::Real && !key.Extended &&
                          key.Command == static_cast<uint8_t>(Country().DecimalPoint);
      bool typed = ActOnCommand(v, key);
      AfterKey(v, key, decimalPoint && typed, screenCursor);
      v.lastCommand = key.Command;
    } else if (v.leave != Leave::Jump) {
      continue;
    }
    bool outside = s.Cursor > v.f.EndCol || s.Cursor < v.f.GetCol;
    if (v.leave == Leave::EndNow) return EndField(r, v);
    if (!outside && v.leave == Leave::No) continue;
    if (FieldMayBeLeft(v.f, number)) return EndField(r, v);
    ForgetRefusedLeave(r, v, exitCodeBefore);
  }
}

}  // namespace forms
