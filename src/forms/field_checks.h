// The checks made when the field being edited is about to be left.
#pragma once

#include <string>

#include "forms/get_entry.h"

namespace forms {

// What the checks of a field made of its text.
enum class FieldVerdict {
  Passed,
  OutOfRange,  // the range check refused it
  Required,    // the field must have a value and has none
  Invalid,     // not a valid date or time
  Refused,     // the GET's valid procedure refused it
};

// The checks of field `field` (f is the loop's copy of it) over EditBuffer, in their
// order: required value, range, a valid date or time, the GET's valid procedure (run
// through CallHook). Nothing is drawn. Dates and times are left normalised in EditBuffer;
// after the valid procedure EditBuffer is as long as the field, its literals in place.
FieldVerdict CheckEditBuffer(const GetEntry& f, int field);
// The checks of CheckEditBuffer for the field being edited, with what the user sees: the
// text as the checks left it, and on a refusal the cursor on the first column and, for a
// value out of range while RangeMessage is on, the range message. True when the field may
// be left.
bool FieldMayBeLeft(const GetEntry& f, int field);

// The parts of the checks, for the loop and for tests.
bool HasRequiredValue(const GetEntry& f, const std::string& text, bool dateTimeOk);
bool InRange(const GetEntry& f, const std::string& text);

}  // namespace forms
