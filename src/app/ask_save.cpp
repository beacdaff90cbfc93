#include "app/ask_save.h"

#include "app/table_code_page.h"
#include "dialogs/box_settings.h"
#include "dialogs/message_box.h"
#include "forms/conversions.h"
#include "forms/field_checks.h"
#include "forms/formatting.h"
#include "forms/forms_state.h"
#include "forms/range_message.h"
#include "forms/read_gets_keys.h"
#include "menu/utility.h"
#include "platform/storage/dbf_engine.h"
#include "screen/frames.h"

namespace app {

namespace {

// Leaving a field checks only that field, and Esc leaves without checks: what a YES saves
// is checked here, all of it. Returns whether every value passed.
bool CheckBeforeSaving(std::span<const forms::FieldRule> rules) {
  forms::RuleRefusal refusal = forms::CheckRules(rules);
  if (refusal.Field == 0) return true;
  forms::FormsState& f = forms::Forms();
  f.ExitKey = forms::kCmdNone;
  f.SGNextField = refusal.Field;
  // Shown whether or not the form shows range messages, since nothing else would tell why
  // YES did not save: a range as the range message, any other refusal (the path check's) in
  // the same place in its rule's words.
  const forms::FieldRule& rule = rules[static_cast<size_t>(refusal.Field - 1)];
  forms::GetEntry g = forms::RuleEntry(rule, refusal.Field);
  if (refusal.Verdict == forms::FieldVerdict::OutOfRange &&
      forms::HoldsOverflow(g, forms::EditText(g)))
    // The field shows asterisks: the message says what the table holds instead.
    forms::ShowFieldMessage(
        "Holds " +
        menu::WithoutBlanksAround(forms::RealToText(forms::HeldNumber(g), 0, g.Decimals)) +
        ": Range = " + refusal.RangeLow + " to " + refusal.RangeHigh);
  else if (refusal.Verdict == forms::FieldVerdict::OutOfRange)
    forms::ShowRangeMessage(refusal.RangeLow, refusal.RangeHigh);
  else
    forms::ShowFieldMessage(forms::RefusalText(rule, refusal));
  return false;
}

// For a table that declares another code page than the door's: two more lines of the save
// box saying how its text is saved; "" otherwise.
std::string CodePageLines() {
  std::string other = OtherCodePage(platform::OpenTableHeader().LanguageDriver);
  if (other.empty()) return "";
  return ";;This table is marked for " + other + ";and is saved as code page 437, the door's.";
}

}  // namespace

FormEnd AskSave(int lastGet, std::span<const forms::FieldRule> rules) {
  forms::FormsState& f = forms::Forms();
  FormEnd end = FormEnd::Resume;
  switch (f.ExitKey) {
    case forms::kCmdEsc: {
      menu::SavedScreen screen;
      dialogs::SetMessageBox(10, screen::kSystemFrameStyle, screen::FramedTitle("IMPORTANT!"));
      uint8_t answer = dialogs::MessageBox(
          ";Save new information?" + CodePageLines() + "CENTERTEXT", "BUTTONS=YES NO CANCEL");
      if (answer == 'Y') {
        end = FormEnd::Save;
        f.ExitKey = forms::kCmdEnter;
      } else if (answer == 'N') {
        end = FormEnd::Discard;
        f.ExitKey = forms::kCmdEsc;
      } else {
        f.SGNextField = f.CurrentGet;
        f.ExitKey = forms::kCmdNone;
      }
      screen.Restore();
      if (end == FormEnd::Save && !CheckBeforeSaving(rules)) end = FormEnd::Resume;
      break;
    }
    case forms::kCmdUp:
      f.SGNextField = lastGet;
      break;
    case forms::kCmdDown:
      f.SGNextField = 1;
      break;
    default:
      break;
  }
  return end;
}

}  // namespace app
