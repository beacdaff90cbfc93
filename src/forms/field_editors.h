// The field editors: every operation on the text and the cursor of the field that ReadGets
// is editing. They work on the shared edit state (EditBuffer, Cursor, FirstKey, Typed,
// ChoiceIndex in forms_state.h) and on `f`, the loop's copy of the GET being edited. They
// never move to another field and never store into the variable: a Cursor one column
// before the field or one after it asks the loop to leave the field.
#pragma once

#include <cstdint>
#include <string>

#include "forms/get_table.h"

// Columns of the field's extent (EndCol - GetCol + 1): the columns the cursor and the
// editors work in.
int FieldLength(const GetEntry& f);
// Characters of EditBuffer: the field's Width, or its extent where a template reaches
// further. A template shorter than the field governs only its first characters; the rest
// of the value stays in the buffer, is shown, and is stored back as it was.
int BufferLength(const GetEntry& f);
// The colour fields are edited in: ActiveFieldAttr, or f's EnhancedAttr when that is 0.
uint8_t EditingAttr(const GetEntry& f);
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

// Loads EditBuffer from f's variable, shows it, and keeps it as long as the field.
void LoadField(const GetEntry& f);
// Writes the whole EditBuffer at the field in the editing colour.
void RedrawField(const GetEntry& f);
// Puts every template literal back into EditBuffer (not for M, Memo or untemplated fields),
// then redraws.
void RestoreLiterals(const GetEntry& f);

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

// Text changes.
// A typed character, with the first-key clearing of @K and the type and template checks;
// true when it was taken.
bool TypeChar(const GetEntry& f, uint8_t c);
// True when a character typed at index i (from 1) of f is turned to upper case: the
// function !, or the template characters !, A and Y there.
bool UpperCasedAt(const GetEntry& f, int i);
// True when TypeChar takes character c at index i of f: the type and the template agree.
bool TakesCharAt(const GetEntry& f, int i, uint8_t c);
// Delete at the cursor; returns true when EditBuffer changed.
bool DeleteChar(const GetEntry& f);  // kCmdDelete
void Backspace(const GetEntry& f);   // kCmdBackspace
void DeleteWord(const GetEntry& f);  // kCmdDeleteWord
void ClearToEnd(const GetEntry& f);  // kCmdClearToEnd
void Undo(const GetEntry& f);        // kCmdUndo
void ToggleInsert();                 // kCmdInsert
void NextChoice(const GetEntry& f);  // Space in an M field

// Real fields: whether the loop lets the decimal point or '-' reach the typed-character
// editor at the cursor's index; and the re-formatting after an accepted decimal point.
bool RealAcceptsDecimalPoint(const GetEntry& f);
bool RealAcceptsMinus(const GetEntry& f);
void AfterDecimalPoint(const GetEntry& f);
// A number left with Enter: re-read from what stands left of `screenCursor`, the column
// the screen cursor stood on (or from the whole text after a cursor key, `wholeText`),
// written back right-aligned, and redrawn.
void RealignNumber(const GetEntry& f, bool wholeText, int screenCursor);
