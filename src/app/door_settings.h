// The door's settings read from and saved into its tables without a screen, through the
// record code of the two settings screens.
#pragma once

#include <string>
#include <vector>

#include "app/setting_keys.h"

// One accepted setting of a settings command, to be saved.
struct SettingChange {
  const SettingKey* Key;
  SettingValue Value;
};

// The first control table of `tables` that the directory lacks; nullptr when it has all.
const char* MissingTable(const std::vector<const char*>& tables);
// Reads both settings tables as their screens open them: the global record into its buffer,
// the questionnaire rows into FieldRows and RequiredYes. Nothing is written. A table that
// cannot be read ends the program through the error reporter, as it would end a screen.
void ReadDoorSettings();
// Saves `changes` as the screens save on YES: the global record replaced in CTL\_GSET.DBF,
// all eleven rows written back into CTL\_FSET.DBF, each table only when a change is for it.
// Both tables are read whole first, so a table that cannot be read stops the save before
// anything is written.
void SaveDoorSettings(const std::vector<SettingChange>& changes);
// Opens the three tables as the start-up and the screens open them, and the settings
// tables as a save needs them (a global record to replace); changes nothing. A table that
// fails ends the program through the error reporter with its error number.
void CheckDoorTables();
