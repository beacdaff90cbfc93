// The cursor inside the field that ReadGets is editing: the field's columns and buffer,
// where a column is on the screen, and every move of the cursor (Cursor in forms_state.h).
// A Cursor one column before the field or one after it asks the loop to leave the field.
#pragma once

#include "forms/get_entry.h"

namespace forms {

// Columns of the field's extent (EndCol - GetCol + 1): the columns the cursor and the
// editors work in.
int FieldLength(const GetEntry& f);
// Characters of EditBuffer: the field's Width, or its extent where a template reaches
// further. A template shorter than the field governs only its first characters; the rest
// of the value stays in the buffer, is shown, and is stored back as it was.
int BufferLength(const GetEntry& f);
// True when f has a template whose character at index i (from 1) is a literal. A field
// without a template has none; in an M field the list of choices is read as the template,
// so the cursor keys pass over its letters that are no placeholders.
bool IsLiteralAt(const GetEntry& f, int i);
// The same for the cursor's index.
bool IsLiteral(const GetEntry& f);
// The cursor's index in EditBuffer, from 1.
int CursorIndex(const GetEntry& f);

// Where field column `column` is on the screen, relative to the text window: a column past
// 80 lies on the following rows (81 to 160 on the next one, and so on up to 400).
void FieldScreenPos(const GetEntry& f, int column, int& screenCol, int& screenRow);
// Moves the screen cursor to Cursor's screen position.
void PlaceScreenCursor(const GetEntry& f);

// Cursor placement. A trailing name is the ReadGets command (read_gets_keys.h) that calls it.
void EnterFieldPosition(const GetEntry& f);  // after the text with the function E
void SkipLiterals(const GetEntry& f);        // right over literals, before each key
void CursorLeft(const GetEntry& f);          // kCmdLeft
void CursorRight(const GetEntry& f);         // kCmdRight
void CursorHome(const GetEntry& f);          // kCmdHome
void CursorEnd(const GetEntry& f);           // kCmdEnd
void WordRight(const GetEntry& f);           // kCmdWordRight
void WordLeft(const GetEntry& f);            // kCmdWordLeft
// After a typed key: one column right (not for ShowOnly), then on over literals while the
// cursor is not beyond the last column.
void AdvanceAfterTyped(const GetEntry& f);

}  // namespace forms
