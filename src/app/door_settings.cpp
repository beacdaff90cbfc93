#include "app/door_settings.h"

#include <algorithm>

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

// The column a setting is kept in: "PRIV" for priv, "TEXT" for a.text.
std::string ColumnOf(const SettingKey& key) {
  std::string column = key.Name.substr(key.Name.find('.') + 1);
  for (char& c : column)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return column;
}

// Errors not fatal for the duration of one open, as an operation that handles a failure
// itself has them.
class FailuresKept {
 public:
  FailuresKept() : was_(Errors().ErrorsFatal) {
    Errors().ErrorsFatal = false;
    Errors().LastErrorCode = 0;
  }
  FailuresKept(const FailuresKept&) = delete;  // restores the setting once
  FailuresKept& operator=(const FailuresKept&) = delete;
  ~FailuresKept() { Errors().ErrorsFatal = was_; }

 private:
  bool was_;
};

// Opens a settings table as its screen does; one of another shape (216) is opened for what
// can still be read of it instead. Returns the columns read, all of them for a sound table;
// `misShaped` is set for the other kind. Any other failure ends the program.
std::vector<std::string> OpenForReading(const char* table, platform::RecordBuffer buffer, int size,
                                        bool& misShaped) {
  misShaped = false;
  {
    FailuresKept kept;
    platform::USE(table, buffer, size);
  }
  if (Errors().LastErrorCode == 0) {
    std::vector<std::string> all;
    for (const platform::BufferField& field : buffer.Fields) all.push_back(field.Column.Name);
    return all;
  }
  if (Errors().LastErrorCode != kInvalidSize) ReportFatalError();
  Errors().LastErrorCode = 0;
  TakeErrorMessage();
  misShaped = true;
  return platform::UseReadable(table, buffer);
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

ReadableSettings ReadWhatCanBeRead() {
  AppState& app = App();
  ReadableSettings read;
  bool misShaped = false;
  std::vector<std::string> columns[2];  // of the global table, of the questionnaire
  columns[0] = OpenForReading(kGsetTable, BufferOf(app.GlobalRecord), kGlobalRecordSize, misShaped);
  if (misShaped) read.MisShaped = kGsetTable;
  RefuseEmptyGlobalTable("USE");
  platform::USE("");
  columns[1] = OpenForReading(kFsetTable, BufferOf(app.FieldRecord), kFieldRecordSize, misShaped);
  if (misShaped && read.MisShaped == nullptr) read.MisShaped = kFsetTable;
  LoadFieldRows();
  platform::USE("");
  for (const SettingKey& key : SettingKeys()) {
    const std::vector<std::string>& of = columns[key.Global ? 0 : 1];
    if (std::find(of.begin(), of.end(), ColumnOf(key)) != of.end()) read.Keys.push_back(&key);
  }
  return read;
}

void ReportMisShaped(const char* table) {
  AppState& app = App();
  if (table == kGsetTable) platform::USE(table, BufferOf(app.GlobalRecord), kGlobalRecordSize);
  if (table == kFsetTable) platform::USE(table, BufferOf(app.FieldRecord), kFieldRecordSize);
  platform::USE("");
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
