// One setting that a settings command was given, checked and to be saved; and one change
// that a set then made (or, with a dry run, would make) in the door.
#pragma once

#include <string>

#include "app/setting_keys.h"

namespace app {

struct SettingChange {
  const SettingKey* Key;
  std::string Typed;  // what AcceptValue took, to be typed into the field
  std::string Where;  // where it was given, to go in front of a message: "door.cfg:3: " or ""
};

struct SavedChange {
  const char* Table;      // kVerTable, kGsetTable or kFsetTable
  const SettingKey* Key;  // the setting whose value changed; nullptr: the table was made
  std::string From, To;   // its value before and after, as ShownValue gives them
};

}  // namespace app
