/*
 * Moves the edit cursor through a field, skipping template literals and finding words in
 * EditBuffer. The shared Cursor is a column, not an index; CursorIndex turns it into a position
 * from 1 for the text and the template. Moves by one character may step one column outside the
 * field, while the others end inside it. Only PlaceScreenCursor touches the screen, so a move
 * shows once that is called.
 */
#include "forms/field_cursor.h"

#include <algorithm>

#include "forms/formatting.h"
#include "forms/forms_state.h"
#include "screen/console_ops.h"

namespace forms {

namespace {
const std::string& Text() {
  return Forms().EditBuffer;
}
int& Cursor() {
  return Forms().Cursor;
}
int First(const GetEntry& f) {
  return f.GetCol;
}
int Last(const GetEntry& f) {
  return f.EndCol;
}

// The character at index i (from 1); a blank outside the text.
char CharAt(int i) {
  const std::string& t = Text();
  return (i >= 1 && i <= static_cast<int>(t.size())) ? t[static_cast<size_t>(i - 1)] : ' ';
}

// Moves left while the character just left of the cursor is a blank, stopping at the first
// column; then left over literals, never before the first column.
void BackOverBlanksAndLiterals(const GetEntry& f) {
  while (Cursor() > First(f) && CharAt(CursorIndex(f) - 1) == ' ') --Cursor();
  while (IsLiteral(f) && Cursor() > First(f)) --Cursor();
}

// Right over literals while the cursor is below the last column.
void RightOverLiterals(const GetEntry& f) {
  while (IsLiteral(f) && Cursor() < Last(f)) ++Cursor();
}

bool WordMovesAllowed(const GetEntry& f) {
  return f.Type != FieldType::Memo && f.Type != FieldType::ShowOnly;
}
}  // namespace

int FieldLength(const GetEntry& f) {
  int n = f.EndCol - f.GetCol + 1;
  return n > 0 ? n : 0;
}

int BufferLength(const GetEntry& f) {
  return std::max(std::max(f.Width, 0), FieldLength(f));
}

bool IsLiteralAt(const GetEntry& f, int i) {
  if (!f.HasTemplate()) return false;
  if (i < 1 || i > static_cast<int>(f.Template.size())) return false;
  return !IsPlaceholder(static_cast<uint8_t>(f.Template[static_cast<size_t>(i - 1)]));
}

bool IsLiteral(const GetEntry& f) {
  return IsLiteralAt(f, CursorIndex(f));
}

int CursorIndex(const GetEntry& f) {
  return Cursor() - f.GetCol + 1;
}

void FieldScreenPos(const GetEntry& f, int column, int& screenCol, int& screenRow) {
  screenCol = column;
  screenRow = f.Row;
  if (column >= 81 && column <= 400) {
    // Column 80 stays on its row: 81 gives one extra row and column 1, 160 gives column 80 there,
    // and 161 gives two extra rows and column 1.
    int extraRows = (column - 1) / 80;
    screenCol = column - extraRows * 80;
    screenRow = f.Row + extraRows;
  }
}

void PlaceScreenCursor(const GetEntry& f) {
  int col = 0, row = 0;
  FieldScreenPos(f, Cursor(), col, row);
  screen::GotoXY(col, row);
}

void EnterFieldPosition(const GetEntry& f) {
  if (f.FunctionChar != 'E') return;
  Cursor() = Last(f);
  BackOverBlanksAndLiterals(f);
}

void SkipLiterals(const GetEntry& f) {
  // In an M field the template is the list of choices, so its letters must not be skipped.
  if (!f.HasTemplate() || f.FunctionChar == 'M') return;
  RightOverLiterals(f);
}

void CursorLeft(const GetEntry& f) {
  // Index 0 is never a literal, so the walk ends at the latest one column before the field.
  --Cursor();
  while (IsLiteral(f) && Cursor() >= First(f)) --Cursor();
}

void CursorRight(const GetEntry& f) {
  if (f.Type == FieldType::Memo) {
    Cursor() = Last(f) + 1;
    return;
  }
  ++Cursor();
  while (IsLiteral(f) && Cursor() <= Last(f)) ++Cursor();
}

void CursorHome(const GetEntry& f) {
  Cursor() = First(f);
}

void CursorEnd(const GetEntry& f) {
  if (f.Type == FieldType::Memo) return;
  Cursor() = Last(f);
  // Blanks are tested left of the cursor, so it stops just after the text: with columns 10 to 14
  // and "AB" typed it ends on 12, while a full field keeps it on 14.
  BackOverBlanksAndLiterals(f);
}

void WordRight(const GetEntry& f) {
  if (!WordMovesAllowed(f) || Cursor() >= Last(f)) return;
  int w = FieldLength(f);
  // In "AB CD" from index 1, the loops stop on the blank at 3 and then on C at 4.
  int i = CursorIndex(f);
  while (CharAt(i) != ' ' && i < w) ++i;
  while (CharAt(i) == ' ' && i < w) ++i;
  Cursor() = First(f) + i - 1;
  if (CharAt(i) == ' ') {
    // No further word: stop on the last non-blank character of the field.
    while (i > 1 && CharAt(i) == ' ') --i;
    // This can move the cursor left: with "AB" in five columns, a start at index 4 lands on B at
    // 2. A blank field gives the first column.
    Cursor() = CharAt(i) == ' ' ? First(f) : First(f) + i - 1;
  }
  RightOverLiterals(f);
}

void WordLeft(const GetEntry& f) {
  if (!WordMovesAllowed(f) || Cursor() <= First(f)) return;
  // The loops leave the current word, cross the gap and pass the word before it: in "AB CD EF"
  // from index 8 they stop at 6, 5 and 3, and the step off the blank gives C at 4.
  int i = CursorIndex(f);
  while (CharAt(i) != ' ' && i > 1) --i;
  while (CharAt(i) == ' ' && i > 1) --i;
  while (CharAt(i) != ' ' && i > 1) --i;
  if (CharAt(i) == ' ') ++i;
  Cursor() = First(f) + i - 1;
  RightOverLiterals(f);
}

void AdvanceAfterTyped(const GetEntry& f) {
  if (f.Type == FieldType::ShowOnly) return;
  // After the last column this ends one past it, which asks the loop to leave the field.
  ++Cursor();
  while (IsLiteral(f) && Cursor() <= Last(f)) ++Cursor();
}

}  // namespace forms
