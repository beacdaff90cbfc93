// The save prompt that ends the form of a settings screen, and what its answer means.
#pragma once

#include <span>

#include "forms/field_rules.h"

namespace app {

// How the save prompt ended a settings screen's form.
enum class FormEnd {
  Resume,   // run the form again (from SGNextField)
  Save,     // YES, and every value passed its checks: ExitKey is 13
  Discard,  // NO: ExitKey is 27
};

// The save prompt that closes a settings screen's form, called each time ReadGets returns.
// `lastGet` is the number of the screen's last field. Esc asks "Save new information?":
// YES ends the form with ExitKey 13 (save), NO with 27 (discard), CANCEL or Esc resume on
// the field where Esc was pressed. Up from the first field continues on the last, Down
// from the last on the first; any other end starts the form again at its first field.
//
// YES first runs every field's checks over the values (CheckRules over `rules`, the
// screen's form): a value they refuse takes the answer back, so nothing is saved; the
// form resumes on the refused field, after a message on row 1 that says why: the range
// message for a value out of range, the rule's own words for any other refusal.
FormEnd AskSave(int lastGet, std::span<const forms::FieldRule> rules);

}  // namespace app
