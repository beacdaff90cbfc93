// The editors that change the text of the field being edited: typing with the type and
// template checks, overwrite and insert, the deletes, undo, the insert toggle and the
// choices of an M field.
#include "forms/field_editors.h"

#include <algorithm>

#include "forms/country.h"
#include "forms/field_cursor.h"
#include "forms/field_display.h"
#include "forms/formatting.h"
#include "forms/forms_state.h"
#include "screen/cursor.h"
#include "screen/letter_case.h"
#include "screen/screen_state.h"
#include "screen/video.h"

namespace forms {

namespace {
std::string& Text() {
  return Forms().EditBuffer;
}
int Length() {
  return static_cast<int>(Text().size());
}
bool IsDigit(uint8_t c) {
  return c >= '0' && c <= '9';
}
bool Contains(const std::string& s, uint8_t c) {
  return s.find(static_cast<char>(c)) != std::string::npos;
}

bool EditsText(const GetEntry& f) {
  return f.Type != FieldType::Memo && f.Type != FieldType::ShowOnly;
}

// The characters a field of f's type takes, before its template is asked.
bool TypeAccepts(const GetEntry& f, uint8_t c) {
  switch (f.Type) {
    case FieldType::Logical:
      return Contains(Country().LogicalInput, c);
    case FieldType::Byte:
    case FieldType::Word:
      return IsDigit(c) || c == ' ';
    case FieldType::Real:
      return IsDigit(c) || c == ' ' || c == '-' ||
             c == static_cast<uint8_t>(Country().DecimalPoint);
    case FieldType::Integer:
    case FieldType::ShortInt:
    case FieldType::LongInt:
      return IsDigit(c) || c == ' ' || c == '-';
    default:
      return true;
  }
}

// The template character at index i, or 0 where the field has no positional template.
uint8_t TemplateCharAt(const GetEntry& f, int i) {
  if (!f.HasTemplate() || f.FunctionChar == 'M') return 0;
  if (i < 1 || i > static_cast<int>(f.Template.size())) return 0;
  return static_cast<uint8_t>(f.Template[static_cast<size_t>(i - 1)]);
}

// The index of the first literal after index i, or the field's last index when there is
// none: the end of the run that insert and delete shift. What the buffer holds past the
// field's columns never moves.
int RunEnd(const GetEntry& f, int i) {
  for (int j = i + 1; j <= FieldLength(f); ++j) {
    if (IsLiteralAt(f, j)) return j;
  }
  return FieldLength(f);
}

// The cursor's index when it stands in the field's columns, else 0.
int IndexInField(const GetEntry& f) {
  int i = CursorIndex(f);
  return i >= 1 && i <= FieldLength(f) ? i : 0;
}

void ClearForFirstKey(const GetEntry& f) {
  std::string& text = Text();
  std::fill_n(text.begin(), std::min(FieldLength(f), Length()), ' ');
  PutLiteralsBack(f);
  RedrawField(f);
}

void PutTyped(const GetEntry& f, int i, char c) {
  std::string& text = Text();
  if (!screen::Screen().InsertMode) {
    text[static_cast<size_t>(i - 1)] = c;
    if (f.Type == FieldType::Password) {
      // Every typed character hides behind an asterisk, a blank too.
      const screen::TextWindowRect& w = screen::Screen().Window;
      screen::PutText("*", w.Y1 + f.Row - 1, w.X1 + f.GetCol + i - 2, EditingAttr(f));
    } else {
      DrawFieldCells(f, i, i);
    }
    return;
  }
  int end = RunEnd(f, i);
  if (end == FieldLength(f)) {
    text.insert(static_cast<size_t>(i - 1), 1, c);
    text.erase(static_cast<size_t>(end), 1);
  } else {
    text.erase(static_cast<size_t>(end - 2), 1);
    text.insert(static_cast<size_t>(i - 1), 1, c);
  }
  DrawFieldCells(f, i, end);
}

int CountOf(const std::string& s, char c) {
  return static_cast<int>(std::count(s.begin(), s.end(), c));
}
}  // namespace

bool TypeChar(const GetEntry& f, uint8_t c) {
  FormsState& s = Forms();
  if (f.Type == FieldType::Memo) return false;
  if (s.FirstKey && f.FunctionChar == 'K') ClearForFirstKey(f);
  if (f.Type == FieldType::ShowOnly) return false;
  int i = IndexInField(f);
  if (i == 0) return false;
  if (!TakesCharAt(f, i, c)) return false;
  s.Typed = true;
  if (UpperCasedAt(f, i)) c = screen::UpCaseChar(c);
  PutTyped(f, i, static_cast<char>(c));
  return true;
}

bool UpperCasedAt(const GetEntry& f, int i) {
  uint8_t templateChar = TemplateCharAt(f, i);
  return templateChar == '!' || templateChar == 'A' || templateChar == 'Y' || f.FunctionChar == '!';
}

bool TakesCharAt(const GetEntry& f, int i, uint8_t c) {
  if (f.Type == FieldType::Memo || f.Type == FieldType::ShowOnly || !TypeAccepts(f, c))
    return false;
  uint8_t templateChar = TemplateCharAt(f, i);
  return templateChar == 0 || TemplateAccepts(templateChar, c, f);
}

bool DeleteChar(const GetEntry& f) {
  if (!EditsText(f)) return false;
  int i = IndexInField(f);
  if (i == 0) return false;
  std::string& text = Text();
  std::string before = text;
  int end = RunEnd(f, i);
  bool toLastColumn = end == FieldLength(f);
  text.erase(static_cast<size_t>(i - 1), 1);
  if (toLastColumn) {
    text.insert(static_cast<size_t>(end - 1), 1, ' ');
  } else {
    text.insert(static_cast<size_t>(end - 2), 1, ' ');
  }
  RedrawField(f);
  return text != before;
}

void Backspace(const GetEntry& f) {
  int& cursor = Forms().Cursor;
  if (cursor <= f.GetCol) return;
  --cursor;
  while (IsLiteral(f) && cursor > f.GetCol) --cursor;
  DeleteChar(f);
}

void DeleteWord(const GetEntry& f) {
  if (!EditsText(f)) return;
  auto charAtCursor = [&f]() -> uint8_t {
    int i = CursorIndex(f);
    return (i >= 1 && i <= Length()) ? static_cast<uint8_t>(Text()[static_cast<size_t>(i - 1)])
                                     : ' ';
  };
  bool onBlank = charAtCursor() == ' ';
  bool changed = false;
  do {
    changed = DeleteChar(f);
    uint8_t c = charAtCursor();
    bool sameKind = onBlank ? c == ' ' : (IsDigit(c) || IsTemplateLetter(c));
    if (!sameKind) break;
  } while (changed);
}

void ClearToEnd(const GetEntry& f) {
  if (!EditsText(f)) return;
  int i = IndexInField(f);
  if (i == 0) return;
  std::string& text = Text();
  for (int j = i; j <= std::min(FieldLength(f), Length()); ++j)
    text[static_cast<size_t>(j - 1)] = ' ';
  PutLiteralsBack(f);
  RedrawField(f);
}

void Undo(const GetEntry& f) {
  LoadField(f);
  Forms().Cursor = f.GetCol;
}

void ToggleInsert() {
  screen::Screen().InsertMode = !screen::Screen().InsertMode;
  screen::ShowCursor();
}

void NextChoice(const GetEntry& f) {
  FormsState& s = Forms();
  const std::string& choices = f.Template;
  int count = CountOf(choices, ';');
  if (count == 0) return;
  if (s.ChoiceIndex == 0) {
    std::string held = Text();
    held.erase(held.find_last_not_of(' ') + 1);
    if (!held.empty()) {
      size_t p = choices.find(held + ';');
      if (p != std::string::npos) s.ChoiceIndex = CountOf(choices.substr(0, p), ';') + 1;
    }
  }
  if (++s.ChoiceIndex > count) s.ChoiceIndex = 1;
  size_t start = 0;
  for (int k = 1; k < s.ChoiceIndex; ++k) start = choices.find(';', start) + 1;
  std::string choice = choices.substr(start, choices.find(';', start) - start);
  choice.resize(static_cast<size_t>(Length()), ' ');
  Text() = choice;
  RedrawField(f);
}

}  // namespace forms
