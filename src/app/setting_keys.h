// The settings by name, for the commands that read and change them without a screen. Each
// key is one field of the two settings screens, found in the screens' own tables of field
// rules (GlobalRules, FieldSettingsRules): a value given as text is typed into that field
// and checked as leaving it would check it, through the same form code, so a command and
// a screen can never disagree about a value.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "forms/field_rules.h"

namespace app {

struct SettingKey {
  std::string Name;  // the rule's name in lower case: "priv", "a.text"
  bool Global;       // kept in CTL\_GSET.DBF; else in CTL\_FSET.DBF
  int Index;         // its place in GlobalRules or FieldSettingsRules, from 0
};

// Every setting, in screen order: the Global Settings fields, then rows A to K with their
// label, active switch and requirement.
const std::vector<SettingKey>& SettingKeys();
// The setting `name` names, whatever its case; nullptr when there is none.
const SettingKey* FindSettingKey(std::string_view name);
// For a `name` that names no setting: the words that say so, with the setting it was most
// likely meant to be ("there is no such setting (did you mean priv? veldconf show lists
// them)").
std::string NoSuchSetting(std::string_view name);
// For a row's requirement ("f.required"), the switch that shows the row ("f.active");
// nullptr for every other setting.
const SettingKey* RowSwitchOf(const SettingKey& key);
// True when `typed`, accepted for `key`, asks for nothing: a switch off, a length of 0.
bool TypedAsksNothing(const SettingKey& key, const std::string& typed);
// The rule of `key`, bound to the variables of `state`.
forms::FieldRule RuleOf(const SettingKey& key, AppState& state);

// Checks `value` (UTF-8) as typing it into the setting's cleared field and leaving the
// field would, on variables of its own. Returns "" with `typed` set to what to type (code
// page 437), else the rule it breaks, to follow the value in a message ("is outside 0-255").
std::string AcceptValue(const SettingKey& key, const std::string& value, std::string& typed);
// Types an accepted `typed` into the setting's field in App() and leaves it: the variable
// then holds what the screen would store (the path upper-cased, with its backslash).
void ApplyValue(const SettingKey& key, const std::string& typed);

// The value App() holds for the setting, as text (UTF-8): a path or label without its
// trailing blanks, a number in decimal, a switch as Y or N.
std::string ShownValue(const SettingKey& key);
// `shown`, a value of the setting as ShownValue gives it, for a line that says what changed:
// a path or label between double quotes, so that its blanks show, a quote or backslash in
// it escaped with a backslash as in JSON; others as they are.
std::string QuotedValue(const std::string& shown, const SettingKey& key);
// `shown` (as ShownValue gives it) in JSON: a string, a number, or true or false.
std::string JsonOfShown(const std::string& shown, const SettingKey& key);
// The value App() holds for the setting in JSON, as JsonOfShown gives it.
std::string JsonValue(const SettingKey& key);
// `utf8` as a JSON string, between double quotes: a quote, a backslash and the control
// codes escaped.
std::string JsonString(const std::string& utf8);
// The rule that the value App() holds breaks, "" when the field's checks take it: a table
// written by something else may hold what no screen would store. The checks convert what
// they take (the path gets its backslash), as a save's would.
std::string HeldValueRefusal(const SettingKey& key);
// Runs the field's checks on the value App() holds for what they store, as YES does before
// it writes (the path gets its backslash); the value has passed them before.
void StoreCheckedValue(const SettingKey& key);

}  // namespace app
