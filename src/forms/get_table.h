// The GET table: the operations that declare, refine, show and release GETs (the records
// they fill are get_entry.h).
#pragma once

#include <string>

#include "forms/get_entry.h"

namespace forms {

// True when a variable held by `value` may be edited as `type`.
bool ValueFitsType(const GetValue& value, FieldType type);

// Declares a GET at column x, row y (relative to the text window) on the current level
// and shows it: the label, then the field bound to `value`. A 129th GET of a level, or a
// level above 6, is only reported on the screen at (x, y). Error 220 for Memo, for type 0
// or any unknown code, and for a variable whose type cannot hold the FieldType; error 217
// when memory runs out. The variable must outlive the ReadGets that edits it.
void SayGet(int x, int y, const std::string& sayText, GetValue value, FieldType type, int width,
            int decimals);
template <GetVariable T>
void SayGet(int x, int y, const std::string& sayText, T& value, FieldType type, int width,
            int decimals) {
  SayGet(x, y, sayText, GetValue(&value), type, width, decimals);
}
// The same with the type as its numeric code.
template <GetVariable T>
void SayGet(int x, int y, const std::string& sayText, T& value, int typeCode, int width,
            int decimals) {
  SayGet(x, y, sayText, GetValue(&value), static_cast<FieldType>(typeCode), width, decimals);
}

// The parts of SayGet and Range that make a GET, without a table or the screen, so that a
// field's checks can be run where no form is shown (Picture's is SetPicture, picture.h).
// True when SayGet declares a GET of this type bound to this variable.
bool CanDeclare(FieldType type, const GetValue& value);
// Fills `g` as SayGet fills the GET it declares (its Ordinal aside).
void FillGetEntry(GetEntry& g, int x, int y, const std::string& sayText, GetValue value,
                  FieldType type, int width, int decimals);
// Gives `g` the range as Range does.
void SetRange(GetEntry& g, const std::string& low, const std::string& high);
// A bound of g's range as a number, as Range and the range check compare it: the text read
// in the country's decimal point, except that an integer type's limit text, which Range
// puts in place of a bound beyond it ("2,147,483,647" for a LongInt), reads as that limit
// in every country.
double RangeBoundNumber(const GetEntry& g, const std::string& bound);

// Attaches a range to the last GET (Date, Time, Real, String and the integer types only);
// each bound is cut to 14 characters and integer bounds are clamped to the type's limits.
void Range(const std::string& low, const std::string& high);
// Sets the last GET's valid procedure; nothing without a GET.
void SetValidProc(FormProc proc);
// Sets the procedure ReadGets runs before each field is edited; nullptr for none.
void SetHintProc(FormProc proc);
// Displays GET n of the current table: form false draws label and value in the GET's
// NormalAttr, form true the value alone in its EnhancedAttr.
void ShowGet(int n, bool form);
// Releases every GET of the current level; leaves the screen alone and sets HelpGet to 0.
void ClearGets();

// The table of the current level; nullptr when the level has none.
GetTable* CurrentTable();
// The last GET of the current level; nullptr when it has none.
GetEntry* LastGet();

}  // namespace forms
