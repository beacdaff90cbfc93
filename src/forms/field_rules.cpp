/*
 * Turns rows of a rule table into GETs, either declared for a screen or built one at a time to
 * check or store a value without one. The second way puts each value's text into the shared
 * EditBuffer, where the checks and their hooks work on it, and stores the result from there with
 * BufferToField. Since a form may be in the middle of editing at that moment, the shared state is
 * saved first and put back on the way out.
 */
#include "forms/field_rules.h"

#include "errors/errors.h"
#include "forms/field_cursor.h"
#include "forms/field_editors.h"
#include "forms/formatting.h"
#include "forms/forms_state.h"
#include "forms/get_table.h"
#include "forms/picture.h"
#include "platform/help/help_context.h"
#include "screen/letter_case.h"

namespace forms {

namespace {

// The form layer's edit state, which the checks borrow as a field visit uses it: the
// hooks they run read and change the text through CurrentBuffer.
class BorrowedEditState {
 public:
  // The text is saved as a copy because the checks overwrite EditBuffer itself; for CurrentBuffer
  // the pointer is enough.
  BorrowedEditState()
      : s_(Forms()),
        text_(s_.EditBuffer),
        buffer_(s_.CurrentBuffer),
        get_(s_.CurrentGet),
        validOk_(s_.ValidOk),
        helpContext_(platform::Help().Context) {
    s_.CurrentBuffer = &s_.EditBuffer;
  }
  BorrowedEditState(const BorrowedEditState&) = delete;  // puts the state back once
  BorrowedEditState& operator=(const BorrowedEditState&) = delete;
  // Runs on every way out of the borrowing function, so a return at the first refusal restores the
  // state too.
  ~BorrowedEditState() {
    s_.EditBuffer = text_;
    s_.CurrentBuffer = buffer_;
    s_.CurrentGet = get_;
    s_.ValidOk = validOk_;
    platform::Help().Context = helpContext_;  // a hook leaves the form's context set
  }

 private:
  FormsState& s_;
  std::string text_;
  std::string* buffer_;
  int get_;
  bool validOk_;
  uint8_t helpContext_;
};

// One bound alone makes a range; the other is then passed on empty.
bool HasRange(const FieldRule& rule) {
  return !rule.RangeLow.empty() || !rule.RangeHigh.empty();
}

// The text a field shows of its variable when it is entered, as the editor keeps it.
std::string EnteredText(const GetEntry& g) {
  // Gives the same text and length as LoadField, but touches neither EditBuffer nor the screen.
  std::string text = EditText(g);
  text.resize(static_cast<size_t>(BufferLength(g)), ' ');
  return text;
}

void UpperCaseAsTyped(const GetEntry& g, std::string& text) {
  for (int i = 1; i <= static_cast<int>(text.size()); ++i) {
    char& c = text[static_cast<size_t>(i - 1)];
    if (UpperCasedAt(g, i)) c = static_cast<char>(screen::UpCaseChar(static_cast<uint8_t>(c)));
  }
}

}  // namespace

// Picture, Range and SetValidProc are not told which GET they mean, so they must follow the SayGet
// of their own rule before the next one is declared.
void DeclareRules(std::span<const FieldRule> rules) {
  for (const FieldRule& rule : rules) {
    SayGet(rule.Col, rule.Row, "", rule.Value, rule.Type, rule.Width, rule.Decimals);
    if (!rule.Picture.empty()) Picture(rule.Picture);
    if (HasRange(rule)) Range(rule.RangeLow, rule.RangeHigh);
    if (rule.Valid != nullptr) SetValidProc(rule.Valid);
  }
}

// Mirrors the steps of DeclareRules on a local entry; a setting added to one must be added to the
// other, or the form and the checks part ways.
GetEntry RuleEntry(const FieldRule& rule, int number) {
  GetEntry g;
  FillGetEntry(g, rule.Col, rule.Row, "", rule.Value, rule.Type, rule.Width, rule.Decimals);
  g.Ordinal = number;
  if (!rule.Picture.empty()) SetPicture(g, rule.Picture);
  if (HasRange(rule)) SetRange(g, rule.RangeLow, rule.RangeHigh);
  g.ValidProc = rule.Valid;
  return g;
}

RuleRefusal CheckRules(std::span<const FieldRule> rules) {
  BorrowedEditState borrowed;
  FormsState& s = Forms();
  for (size_t i = 0; i < rules.size(); ++i) {
    const FieldRule& rule = rules[i];
    int number = static_cast<int>(i) + 1;
    // A skipped rule still uses up its number: with the first two rules skipped, a refusal of the
    // third reports field 3.
    if (rule.CheckedWhile != nullptr && !*rule.CheckedWhile) continue;
    if (!CanDeclare(rule.Type, rule.Value)) {
      errors::RaiseError(kInvalidParameter,
                         "Field " + rule.Name + " cannot be checked [CheckRules]");
      return RuleRefusal{number, FieldVerdict::Refused, "", ""};
    }
    GetEntry g = RuleEntry(rule, number);
    s.EditBuffer = EnteredText(g);
    UpperCaseAsTyped(g, s.EditBuffer);
    // The checks may change EditBuffer, which is why the variable is stored from it afterwards and
    // not from the text made above.
    FieldVerdict verdict = CheckEditBuffer(g, number);
    if (verdict != FieldVerdict::Passed)
      return RuleRefusal{number, verdict, g.RangeLow, g.RangeHigh};
    // Stored before the next rule is looked at, so a later valid procedure sees the new value, and
    // a later refusal does not undo it.
    BufferToField(g);
  }
  return RuleRefusal{};
}

// The text is built in a local string and stored only after its last character was accepted, so a
// refusal halfway changes nothing.
bool TypeIntoRule(const FieldRule& rule, const std::string& text) {
  if (!CanDeclare(rule.Type, rule.Value)) return false;
  GetEntry g = RuleEntry(rule, 1);
  // The whole buffer is the new value; typing reaches the field's columns only.
  std::string typed(static_cast<size_t>(BufferLength(g)), ' ');
  const int columns = FieldLength(g);
  // Typing starts on the first column and steps over the template's literals.
  for (int i = 1; i <= static_cast<int>(typed.size()); ++i) {
    if (IsLiteralAt(g, i))
      typed[static_cast<size_t>(i - 1)] = g.Template[static_cast<size_t>(i - 1)];
  }
  int at = 1;
  // With a template 99:99 whose colon is a literal, "1234" becomes "12:34". The text must not
  // bring the colon itself: in "12:34" it would be tried on the fourth column, which wants a
  // digit.
  for (char c : text) {
    while (at <= columns && IsLiteralAt(g, at)) ++at;
    uint8_t u = static_cast<uint8_t>(c);
    if (at > columns || !TakesCharAt(g, at, u)) return false;
    typed[static_cast<size_t>(at - 1)] =
        static_cast<char>(UpperCasedAt(g, at) ? screen::UpCaseChar(u) : u);
    ++at;
  }
  // Borrowed only now, as BufferToField reads the shared EditBuffer and the steps before it do
  // not.
  BorrowedEditState borrowed;
  Forms().EditBuffer = typed;
  BufferToField(g);
  return true;
}

std::string RefusalText(const FieldRule& rule, const RuleRefusal& refusal) {
  switch (refusal.Verdict) {
    case FieldVerdict::Passed:
      return "";
    case FieldVerdict::OutOfRange:
      // The bounds come from the refusal, which copied them from the GET, not from the rule, whose
      // own may be empty.
      return "Range = " + refusal.RangeLow + " to " + refusal.RangeHigh;
    case FieldVerdict::Required:
      return "A value is required";
    case FieldVerdict::Invalid:
      return rule.Type == FieldType::Time ? "Not a valid time" : "Not a valid date";
    case FieldVerdict::Refused:
      return rule.Refused.empty() ? "Refused by the field's check" : rule.Refused;
  }
  return "";
}

}  // namespace forms
