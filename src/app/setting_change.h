// One setting that a settings command was given, checked and to be saved.
#pragma once

#include <string>

#include "app/setting_keys.h"

struct SettingChange {
  const SettingKey* Key;
  std::string Typed;  // what AcceptValue took, to be typed into the field
  std::string Where;  // where it was given, to go in front of a message: "door.cfg:3: " or ""
};
