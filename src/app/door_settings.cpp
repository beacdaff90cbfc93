#include "app/door_settings.h"

#include "app/app_state.h"
#include "app/control_records.h"
#include "app/control_tables.h"
#include "app/field_settings.h"
#include "app/global_settings.h"
#include "errors/errors.h"
#include "platform/storage/dbf_engine.h"
#include "platform/storage/dos_files.h"

namespace {

bool AnyFor(const std::vector<SettingChange>& changes, bool global) {
  for (const SettingChange& change : changes)
    if (change.Key->Global == global) return true;
  return false;
}

void ApplyFor(const std::vector<SettingChange>& changes, bool global) {
  for (const SettingChange& change : changes)
    if (change.Key->Global == global) ApplyValue(*change.Key, change.Typed);
}

void OpenGlobalTable() {
  platform::USE(kGsetTable, BufferOf(App().GlobalRecord), kGlobalRecordSize);
}

void OpenFieldTable() {
  platform::USE(kFsetTable, BufferOf(App().FieldRecord), kFieldRecordSize);
}

// A global table without its record, open: the screen would show it as blanks, and its
// save has no record to replace. Ends the program with 212 for `operation`.
void RefuseEmptyGlobalTable(const char* operation) {
  if (platform::RecordCount() == 0)
    RaiseError(kRequestBeyondRange,
               "Database " + std::string(kGsetTable) + " is empty [" + operation + "]");
}

void ReadBothTables(bool needGlobalRecord) {
  OpenGlobalTable();
  if (needGlobalRecord) RefuseEmptyGlobalTable("USE");
  platform::USE("");
  OpenFieldTable();
  LoadFieldRows();
  platform::USE("");
}

}  // namespace

const char* MissingTable(const std::vector<const char*>& tables) {
  for (const char* table : tables)
    // Only a name nothing has: whatever else stands there is reported when it is opened.
    if (!platform::PathExists(table)) return table;
  return nullptr;
}

void ReadDoorSettings() {
  ReadBothTables(true);
}

std::vector<std::string> HeldRefusals(bool global) {
  std::vector<std::string> refusals;
  // Named as a line of a settings file is named: by where the value is.
  std::string where = std::string(global ? kGsetTable : kFsetTable) + ": ";
  for (char& c : where)
    if (c == '\\') c = '/';
  for (const SettingKey& key : SettingKeys()) {
    if (key.Global != global) continue;
    std::string rule = HeldValueRefusal(key);
    if (!rule.empty()) refusals.push_back(where + key.Name + ": " + ShownValue(key) + " " + rule);
  }
  return refusals;
}

std::vector<std::string> SaveDoorSettings(const std::vector<SettingChange>& changes) {
  // First both tables read, the changes made and every field of a table to be written
  // checked, as YES checks the whole form: a value of the table that no change touches
  // must pass too. Only then is anything written. A change of the questionnaire alone does
  // not need the global record.
  ReadBothTables(false);
  std::vector<std::string> refusals;
  for (bool global : {true, false}) {
    if (!AnyFor(changes, global)) continue;
    ApplyFor(changes, global);
    for (std::string& refusal : HeldRefusals(global)) refusals.push_back(refusal);
  }
  if (!refusals.empty()) return refusals;
  // Opening a table reads its records over the variables: the changes are made again,
  // and the checks again store what they make of each value.
  if (AnyFor(changes, true)) {
    OpenGlobalTable();
    ApplyFor(changes, true);
    HeldRefusals(true);
    SaveGlobalRecord();
    platform::USE("");
  }
  if (AnyFor(changes, false)) {
    OpenFieldTable();
    LoadFieldRows();
    ApplyFor(changes, false);
    HeldRefusals(false);
    SaveFieldRows();
    platform::USE("");
  }
  return {};
}

void CheckDoorTables() {
  AppState& app = App();
  platform::USE(kVerTable, BufferOf(app.VersionRecord), kVersionRecordSize);
  platform::USE("");
  OpenGlobalTable();
  RefuseEmptyGlobalTable("REPLACE");
  platform::USE("");
  OpenFieldTable();
  LoadFieldRows();
  platform::USE("");
}
