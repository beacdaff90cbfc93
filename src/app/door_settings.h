// The door's settings read from and saved into its tables without a screen, through the
// record code of the two settings screens.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/setting_change.h"

namespace app {

// The first control table of `tables` whose name nothing in the directory has; nullptr
// when each is there (as a file or as anything else, which opening it then refuses).
const char* MissingTable(const std::vector<const char*>& tables);
// The DOS error that opening the control table `table` ends with when it is not there: 2
// (File not found), or 3 (Path not found) when CTL\ is not there either. 0 when it opens, or
// when it fails for another cause (a link to a file this user may not read, say), which
// opening it again reports. Nothing is reported or written.
uint16_t NotFoundOnOpen(const char* table);
// Reads both settings tables as their screens open them: the global record into its buffer,
// the questionnaire rows into FieldRows and RequiredYes. Nothing is written. A table that
// cannot be read ends the program through the error reporter, as it would end a screen,
// and so does a global table without its record (212): it holds no settings to show.
void ReadDoorSettings();
// What show can print of the door's settings.
struct ReadableSettings {
  std::vector<const SettingKey*> Keys;  // the settings read, in screen order
  const char* MisShaped = nullptr;      // the first table of another shape, if any
};
// Reads both settings tables as ReadDoorSettings does, except that a table of another
// shape (the fatal error 216 of a screen) is read for what can still be read of it: the
// settings whose columns the table has in a shape their variables hold (see UseReadable).
// Any other failure ends the program as ReadDoorSettings would.
ReadableSettings ReadWhatCanBeRead();
// Opens `table` (kGsetTable or kFsetTable) as its screen does, which ends the program with
// the report of its shape when it is of another.
void ReportMisShaped(const char* table);
// What a set did, or would do.
struct SetOutcome {
  // Values the tables hold that the checks refuse, and requirements given for rows that are
  // not shown: then nothing is written.
  std::vector<std::string> Refusals;
  // One entry per setting whose stored value changes, in screen order; and before them
  // one for each table the set makes.
  std::vector<SavedChange> Changes;
};
// Saves `changes` as the screens save on YES: the global record replaced in CTL\_GSET.DBF,
// all eleven rows written back into CTL\_FSET.DBF, after every field of that table passed
// its checks. A table is written only when a change for it gives one of its settings a
// value it does not hold: a set of values already held writes nothing. Both tables are
// read whole first, so a table that cannot be read stops the save before anything is
// written. With `write` false nothing is written or made: the outcome says what would be,
// a table that is not there taken as it would be made. `made` names the tables that the
// set made before it (as the first run does).
SetOutcome SaveDoorSettings(const std::vector<SettingChange>& changes, bool write,
                            const std::vector<const char*>& made = {});
// The settings tables of the door that nothing has the name of: those a set makes.
std::vector<const char*> TablesToMake();
// The refusals of the values App() holds for the settings of one table, as YES on its
// screen would find them: "CTL/_GSET.DBF: afield: 9 is outside 0-4". The checks
// store what they make of the values they take.
[[nodiscard]] std::vector<std::string> HeldRefusals(bool global);
// Opens the three tables as the start-up and the screens open them, and the settings
// tables as a save needs them (a global record to replace); changes nothing. A table that
// fails ends the program through the error reporter with its error number. Returns a
// warning for each table that declares a code page other than the door's 437.
std::vector<std::string> CheckDoorTables();

}  // namespace app
