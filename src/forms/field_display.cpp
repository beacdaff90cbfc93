/*
 * Keeps the field on the screen in step with the shared EditBuffer. Loading replaces the buffer
 * with the variable's text, sizes it and draws it; after that, drawing reads the buffer and not
 * the variable, so an edit must change the buffer first and redraw afterwards.
 */
#include "forms/field_display.h"

#include "forms/field_cursor.h"
#include "forms/formatting.h"
#include "forms/forms_state.h"
#include "screen/screen_state.h"
#include "screen/video.h"

namespace forms {

namespace {
std::string& Text() {
  return Forms().EditBuffer;
}
}  // namespace

uint8_t EditingAttr(const GetEntry& f) {
  uint8_t active = screen::Screen().ActiveFieldAttr;
  return active != 0 ? active : f.EnhancedAttr;
}

void FieldToBuffer(const GetEntry& f) {
  Text() = EditText(f);
  RedrawField(f);
}

void FitToField(const GetEntry& f) {
  Text().resize(static_cast<size_t>(BufferLength(f)), ' ');
}

// The run is clamped to the buffer, so an empty buffer or a reversed run draws nothing.
void DrawFieldCells(const GetEntry& f, int from, int to) {
  const std::string& text = Text();
  int length = static_cast<int>(text.size());
  if (from < 1) from = 1;
  if (to > length) to = length;
  if (from > to) return;
  // The mask is made from the whole text before the run is cut out, because only the last
  // non-blank tells which blanks are hidden: "a b " shows as "*** ".
  std::string shown = f.Type == FieldType::Password ? PasswordMask(text, length) : text;
  const screen::TextWindowRect& w = screen::Screen().Window;
  // One run of cells: a field longer than the room left on its row flows onto the next.
  screen::PutText(shown.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1)),
                  w.Y1 + f.Row - 1, w.X1 + f.GetCol - 1 + from - 1, EditingAttr(f));
}

void LoadField(const GetEntry& f) {
  FieldToBuffer(f);
  // Drawn again after the resize, so that blanks added at the end reach the screen too.
  if (static_cast<int>(Text().size()) != BufferLength(f)) {
    FitToField(f);
    RedrawField(f);
  }
}

void RedrawField(const GetEntry& f) {
  DrawFieldCells(f, 1, static_cast<int>(Text().size()));
}

void PutLiteralsBack(const GetEntry& f) {
  if (f.FunctionChar == 'M') return;  // a list of choices is no pattern to copy from
  std::string& text = Text();
  for (int i = 1; i <= static_cast<int>(text.size()); ++i) {
    if (IsLiteralAt(f, i))
      text[static_cast<size_t>(i - 1)] = f.Template[static_cast<size_t>(i - 1)];
  }
}

void RestoreLiterals(const GetEntry& f) {
  if (f.Type != FieldType::Memo) PutLiteralsBack(f);
  RedrawField(f);
}

}  // namespace forms
