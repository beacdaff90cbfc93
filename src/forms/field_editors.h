// The field editors: every change to the text of the field that ReadGets is editing (its
// cursor is in field_cursor.h, its drawing in field_display.h, its number rules in
// real_fields.h). They work on the shared edit state (EditBuffer, Cursor, FirstKey, Typed,
// ChoiceIndex in forms_state.h) and on `f`, the loop's copy of the GET being edited. They
// never move to another field and never store into the variable.
#pragma once

#include <cstdint>

#include "forms/get_entry.h"

namespace forms {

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

}  // namespace forms
