#include "forms/field_checks.h"

#include "forms/conversions.h"
#include "forms/date_time_valid.h"
#include "forms/field_display.h"
#include "forms/formatting.h"
#include "forms/forms_state.h"
#include "forms/get_levels.h"
#include "forms/get_table.h"
#include "forms/range_message.h"

namespace forms {

namespace {
int CountNonBlank(const std::string& s) {
  int n = 0;
  for (char c : s) n += c != ' ';
  return n;
}

// Template characters that are literals and not blanks: they stand in the text without
// having been typed, so they do not make a value.
int CountLiteralMarks(const std::string& tmpl) {
  int n = 0;
  for (char c : tmpl) n += c != ' ' && !IsPlaceholder(static_cast<uint8_t>(c));
  return n;
}

bool IsDateOrTime(FieldType t) {
  return t == FieldType::Date || t == FieldType::Time;
}

// Validates a Date or Time text in place; true for every other type.
bool DateTimeValid(const GetEntry& f, std::string& text) {
  if (f.Type == FieldType::Date) return DateValid(text, f.Decimals == 64);
  if (f.Type == FieldType::Time) return TimeValid(text, f.Decimals == 1);
  return true;
}

// Hours, minutes and seconds of a time as one number, for comparing times.
double TimeKey(const std::string& t) {
  auto part = [&t](size_t at) { return at < t.size() ? t.substr(at, 2) : std::string(); };
  // 12:34:56 gives 123456 but 12:34 gives 1234, so the bounds need the same layout as the text.
  return TextToReal(part(0) + part(3) + part(6));
}

bool Between(double low, double value, double high) {
  return low <= value && value <= high;
}
}  // namespace

bool HasRequiredValue(const GetEntry& f, const std::string& text, bool dateTimeOk) {
  switch (f.Type) {
    case FieldType::Logical:
    case FieldType::Char:
      return !text.empty() && text[0] != ' ';
    case FieldType::Date:
    case FieldType::Time:
      // DateValid accepts a blank date, so this search for blanks is what finds the value missing.
      return dateTimeOk &&
             text.substr(0, static_cast<size_t>(f.Width)).find(' ') == std::string::npos;
    case FieldType::Memo:
    case FieldType::ShowOnly:
      return true;
    default:
      // The template's literals stand in the text as well and are subtracted: with a single dash
      // as literal and nothing typed, 1 - 1 is 0 and the field has no value.
      return CountNonBlank(text) - CountLiteralMarks(f.Template) > 0;
  }
}

bool InRange(const GetEntry& f, const std::string& text) {
  if (!f.HasRange) return true;
  switch (f.Type) {
    case FieldType::Date:
      return Between(DateKey(f.RangeLow), DateKey(text), DateKey(f.RangeHigh));
    case FieldType::Time:
      return Between(TimeKey(f.RangeLow), TimeKey(text), TimeKey(f.RangeHigh));
    case FieldType::String:
      return !text.empty() && f.RangeLow.find(text[0]) != std::string::npos;
    default:
      if (!IsNumericType(f.Type)) return true;
      // Asterisks stand for the variable's value, too wide for the field: that value is
      // what a save would keep, so that is what must be in the range.
      return Between(RangeBoundNumber(f, f.RangeLow),
                     HoldsOverflow(f, text) ? HeldNumber(f) : TextToReal(text),
                     RangeBoundNumber(f, f.RangeHigh));
  }
}

FieldVerdict CheckEditBuffer(const GetEntry& f, int field) {
  FormsState& s = Forms();
  std::string& text = s.EditBuffer;
  bool dateTimeOk = !IsDateOrTime(f.Type) || DateTimeValid(f, text);
  bool required = f.Required && !HasRequiredValue(f, text, dateTimeOk);
  // Range is reported ahead of a missing value: a blank required number reads as 0, so with a
  // range starting at 1 the verdict is OutOfRange, not Required.
  if (!InRange(f, text)) return FieldVerdict::OutOfRange;
  if (required) return FieldVerdict::Required;
  if (!dateTimeOk) return FieldVerdict::Invalid;
  if (f.ValidProc != nullptr) {
    // Set beforehand, so the procedure accepts the field unless it clears the flag.
    s.ValidOk = true;
    CallHook(f.ValidProc, field, f.Width);
    // The procedure may have changed EditBuffer, so its length and literals are restored; the
    // range is not tested again.
    FitToField(f);
    if (f.Type != FieldType::Memo) PutLiteralsBack(f);
    if (!s.ValidOk) return FieldVerdict::Refused;
  }
  return FieldVerdict::Passed;
}

bool FieldMayBeLeft(const GetEntry& f, int field) {
  FormsState& s = Forms();
  FieldVerdict verdict = CheckEditBuffer(f, field);
  // Dates and times normalised, or what the valid procedure left.
  if (IsDateOrTime(f.Type) || f.ValidProc != nullptr) RedrawField(f);
  if (verdict == FieldVerdict::Passed) return true;
  s.Cursor = f.GetCol;
  if (verdict == FieldVerdict::OutOfRange && s.RangeMessage)
    ShowRangeMessage(f.RangeLow, f.RangeHigh);
  return false;
}

}  // namespace forms
