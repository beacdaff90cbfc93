// Showing the field being edited: loading its text, drawing all or part of it in the
// editing colour, and putting template literals back.
#pragma once

#include <cstdint>

#include "forms/get_entry.h"

namespace forms {

// The colour fields are edited in: ActiveFieldAttr, or f's EnhancedAttr when that is 0.
uint8_t EditingAttr(const GetEntry& f);
// Loads EditBuffer from f's variable, shows it, and keeps it as long as the field.
void LoadField(const GetEntry& f);
// Writes the whole EditBuffer at the field in the editing colour.
void RedrawField(const GetEntry& f);
// Puts every template literal back into EditBuffer (not for M, Memo or untemplated fields),
// then redraws.
void RestoreLiterals(const GetEntry& f);

// Fills EditBuffer from f's variable (EditText) and shows it at the field in the editing
// colour, a Password as asterisks.
void FieldToBuffer(const GetEntry& f);
// Cuts or pads EditBuffer with blanks to the buffer's length (BufferLength).
void FitToField(const GetEntry& f);
// Draws EditBuffer's characters `from` to `to` (from 1) at their cells in the editing
// colour, a Password as asterisks.
void DrawFieldCells(const GetEntry& f, int from, int to);
// Puts every template literal into EditBuffer (nothing for M and untemplated fields).
void PutLiteralsBack(const GetEntry& f);

}  // namespace forms
