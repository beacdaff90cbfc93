// The settings by name, for the commands that read and change them without a screen: each
// setting of the two screens under a key, its value as text, and the screens' own checks
// and conversions applied to a value given as text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings_rules.h"

enum class SettingKind {
  Path,         // ulogpath
  Number,       // priv, afield, aflag
  Label,        // X.text
  Active,       // X.active
  Requirement,  // X.required: yes or no, or a minimum length on the length rows
};

struct SettingKey {
  std::string Name;  // in lower case: "priv", "a.text"
  SettingKind Kind;
  const GlobalSetting* Global;  // Path and Number; nullptr for the others
  int Row;                      // questionnaire row from 1; 0 for Path and Number
};

// Every setting, in screen order: the Global Settings fields, then rows A to K with their
// label, active switch and requirement.
const std::vector<SettingKey>& SettingKeys();
// The setting `name` names, whatever its case; nullptr when there is none.
const SettingKey* FindSettingKey(std::string_view name);
// True for the settings kept in CTL\_GSET.DBF, false for those of CTL\_FSET.DBF.
bool IsGlobal(const SettingKey& key);

// A value that passed its setting's checks, converted as the screen converts it.
struct SettingValue {
  std::string Text;  // Path and Label: code page 437, as the record keeps it
  bool Switch = false;
  int32_t Number = 0;
};

// Checks `value` (UTF-8) as the screen checks what is typed into the setting's field, and
// converts it as the screen stores it. Returns "" with `out` filled when it is taken, else
// the rule it breaks, to follow the value in a message ("is outside 0-255").
std::string AcceptValue(const SettingKey& key, const std::string& value, SettingValue& out);
// Puts an accepted value where the setting's screen keeps it while it is edited: the
// global record buffer, or the Field Settings screen's FieldRows and RequiredYes.
void ApplyValue(const SettingKey& key, const SettingValue& value);

// The value the screen's field holds now, as text (UTF-8): a path or label without its
// trailing blanks, a number in decimal, a switch as Y or N.
std::string ShownValue(const SettingKey& key);
// The same value in JSON: a string, a number, or true or false.
std::string JsonValue(const SettingKey& key);
// The rule that the value the field holds now breaks, "" when the screen's checks take it:
// a table written by something else may hold what no screen would store.
std::string HeldValueRefusal(const SettingKey& key);
