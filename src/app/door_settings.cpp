#include "app/door_settings.h"

#include "app/app_state.h"
#include "app/control_records.h"
#include "app/control_tables.h"
#include "app/field_settings.h"
#include "errors/errors.h"
#include "platform/storage/dbf_engine.h"
#include "platform/storage/dos_files.h"

namespace {

bool AnyFor(const std::vector<SettingChange>& changes, bool global) {
  for (const SettingChange& change : changes)
    if (IsGlobal(*change.Key) == global) return true;
  return false;
}

void ApplyFor(const std::vector<SettingChange>& changes, bool global) {
  for (const SettingChange& change : changes)
    if (IsGlobal(*change.Key) == global) ApplyValue(*change.Key, change.Value);
}

void OpenGlobalTable() {
  platform::USE(kGsetTable, BufferOf(App().GlobalRecord), kGlobalRecordSize);
}

void OpenFieldTable() {
  platform::USE(kFsetTable, BufferOf(App().FieldRecord), kFieldRecordSize);
}

}  // namespace

const char* MissingTable(const std::vector<const char*>& tables) {
  for (const char* table : tables)
    if (!platform::FileExists(table)) return table;
  return nullptr;
}

void ReadDoorSettings() {
  OpenGlobalTable();
  platform::USE("");
  OpenFieldTable();
  LoadFieldRows();
  platform::USE("");
}

void SaveDoorSettings(const std::vector<SettingChange>& changes) {
  ReadDoorSettings();
  if (AnyFor(changes, true)) {
    OpenGlobalTable();
    ApplyFor(changes, true);
    platform::REPLACE();
    platform::USE("");
  }
  if (AnyFor(changes, false)) {
    OpenFieldTable();
    LoadFieldRows();
    ApplyFor(changes, false);
    SaveFieldRows();
    platform::USE("");
  }
}

void CheckDoorTables() {
  AppState& app = App();
  platform::USE(kVerTable, BufferOf(app.VersionRecord), kVersionRecordSize);
  platform::USE("");
  OpenGlobalTable();
  // The screen shows an empty table as blanks, but its save has no record to replace.
  if (platform::RecordCount() == 0)
    RaiseError(kRequestBeyondRange, "Database " + std::string(kGsetTable) + " is empty [REPLACE]");
  platform::USE("");
  OpenFieldTable();
  LoadFieldRows();
  platform::USE("");
}
