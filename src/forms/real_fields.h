// The number rules of the field being edited: where a Real takes its decimal point and
// minus sign, and the re-formatting of the number.
#pragma once

#include "forms/get_entry.h"

namespace forms {

// Real fields: whether the loop lets the decimal point or '-' reach the typed-character
// editor at the cursor's index; and the re-formatting after an accepted decimal point.
bool RealAcceptsDecimalPoint(const GetEntry& f);
bool RealAcceptsMinus(const GetEntry& f);
void AfterDecimalPoint(const GetEntry& f);
// A number left with Enter: re-read from what stands left of `screenCursor`, the column
// the screen cursor stood on (or from the whole text after a cursor key, `wholeText`),
// written back right-aligned, and redrawn.
void RealignNumber(const GetEntry& f, bool wholeText, int screenCursor);

}  // namespace forms
