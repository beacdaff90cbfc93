// Drawing helpers of the field editors (see field_editors.h for the field being edited).
#pragma once

#include "forms/get_table.h"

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
