// A form as a table of data: one FieldRule per field, saying where it stands, what it
// edits and what its value must pass. A screen declares its GETs from the table, and the
// same table checks the values where no field is being left: before a save, or in a
// writer of the values that has no screen. Both go through the GET code of the form
// layer (FillGetEntry, SetPicture, SetRange), the field checks (CheckEditBuffer) and the
// conversions between text and variable (EditText, BufferToField), so they cannot
// disagree with the form.
#pragma once

#include <span>
#include <string>

#include "forms/field_checks.h"
#include "forms/get_entry.h"

namespace forms {

// One field of a form.
struct FieldRule {
  std::string Name;  // what the field edits, as a writer without the screen names it
  int Col = 0;       // where the field stands (an empty label: the field's first column)
  int Row = 0;
  GetValue Value;  // the variable, which must outlive the form and the checks
  FieldType Type = FieldType::Undefined;
  int Width = 0;
  int Decimals = 0;
  std::string Picture;   // "" for none
  std::string RangeLow;  // both bounds "": no range but the type's own
  std::string RangeHigh;
  FormProc Valid = nullptr;  // the valid procedure, or none
  std::string Refused;       // what a refusal by the valid procedure means, for messages
  // When set, CheckRules passes the value by while this is false: a value that is not kept
  // then (a row's minimum length while the row is not shown is saved as 0) needs no check.
  const bool* CheckedWhile = nullptr;
};

// What the checks of a table of rules found: the first field they refused, if any.
struct RuleRefusal {
  int Field = 0;  // the number of the refused field (its place in the table, from 1); 0: none
  FieldVerdict Verdict = FieldVerdict::Passed;
  std::string RangeLow;  // the bounds of the GET, for a value out of range
  std::string RangeHigh;
};

// Declares one GET per rule, in order, on the current level: SayGet with an empty label,
// then Picture, Range and SetValidProc where the rule has them.
void DeclareRules(std::span<const FieldRule> rules);
// The GET that DeclareRules makes of `rule` as field `number`, without a table or screen.
GetEntry RuleEntry(const FieldRule& rule, int number);

// Runs the checks of every field over its variable's value, first to last, as leaving each
// field would: the text the field would show (letters turned to upper case where its
// picture says so), then the required, range, date and valid-procedure checks. A field
// that passes has the text the checks left stored into its variable (so the path check's
// trimming and final backslash are applied); the first refusal stops the checks and is
// returned, its variable and those after it left as they were. A rule whose CheckedWhile is
// false is passed by, its variable left as it is. Draws nothing; the form
// layer's edit state and the help context are as before. Error 220 for a rule that
// SayGet would refuse.
RuleRefusal CheckRules(std::span<const FieldRule> rules);

// Puts `text` into the variable of `rule` as typing it into the cleared field and leaving
// the field would store it, before any check: letters upper-cased where the picture says
// so. False, the variable left alone, when the text is longer than the field or holds a
// character the field does not take where it would stand.
bool TypeIntoRule(const FieldRule& rule, const std::string& text);

// A short text of what was refused: "Range = 0 to 255", "A value is required", "Not a
// valid date" (or time), or the rule's Refused text.
std::string RefusalText(const FieldRule& rule, const RuleRefusal& refusal);

}  // namespace forms
