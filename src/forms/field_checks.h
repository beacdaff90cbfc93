// The checks made when the field being edited is about to be left.
#pragma once

#include <string>

#include "forms/get_table.h"

// Runs the checks of field `field` (f is the loop's copy of it) in their order: required
// value, range, a valid date or time, the GET's valid procedure. True when the field may be
// left. A refusal puts the cursor on the first column; a range refusal shows the range
// message when RangeMessage is on. Dates and times are left normalised in EditBuffer.
bool FieldMayBeLeft(const GetEntry& f, int field);
// Shows "Range = low to high   Press any key..." on row 1 until a key is pressed, then puts
// the row back as it was.
void ShowRangeMessage(const std::string& low, const std::string& high);

// The parts of the checks, for the loop and for tests.
bool HasRequiredValue(const GetEntry& f, const std::string& text, bool dateTimeOk);
bool InRange(const GetEntry& f, const std::string& text);
