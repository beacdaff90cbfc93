#include "app/door_settings.h"

#include <algorithm>
#include <string_view>

#include "app/app_state.h"
#include "app/control_records.h"
#include "app/control_tables.h"
#include "app/field_settings.h"
#include "app/global_settings.h"
#include "app/setting_pairs.h"
#include "app/table_code_page.h"
#include "errors/errors.h"
#include "platform/storage/ascii_case.h"
#include "platform/storage/dbf_engine.h"
#include "platform/storage/dos_files.h"
#include "platform/storage/dos_names.h"

namespace app {

namespace {

bool AnyFor(const std::vector<SettingChange>& changes, bool global) {
  for (const SettingChange& change : changes)
    if (change.Key->Global == global) return true;
  return false;
}

// What App() holds for every setting, in screen order, as show prints it.
std::vector<std::string> ShownValues() {
  std::vector<std::string> shown;
  for (const SettingKey& key : SettingKeys()) shown.push_back(ShownValue(key));
  return shown;
}

// A row that is not shown stores no requirement, as its screen's save stores it: so App()
// holds what the table will.
void ClearHiddenRequirements() {
  AppState& app = App();
  for (size_t i = 0; i < app.FieldRows.size(); ++i) {
    if (app.FieldRows[i].ACTIVE) continue;
    app.FieldRows[i].REQUIRED = 0;
    app.RequiredYes[i] = false;
  }
}

void ApplyFor(const std::vector<SettingChange>& changes, bool global) {
  for (const SettingChange& change : changes)
    if (change.Key->Global == global) ApplyValue(*change.Key, change.Typed);
  if (!global) ClearHiddenRequirements();
}

// After the changes of one table are made in App(): whether one of them gives its setting a
// value other than the one `held` before, so that the table is to be written; and then an
// entry for each setting of the table whose value the save changes, named or not.
bool ListChanges(const std::vector<SettingChange>& changes, const std::vector<std::string>& held,
                 bool global, std::vector<SavedChange>& saved) {
  const std::vector<SettingKey>& keys = SettingKeys();
  auto changed = [&](const SettingKey& key) {
    return ShownValue(key) != held[static_cast<size_t>(&key - keys.data())];
  };
  bool any = false;
  for (const SettingChange& change : changes)
    if (change.Key->Global == global && changed(*change.Key)) any = true;
  if (!any) return false;
  for (const SettingKey& key : keys) {
    if (key.Global != global || !changed(key)) continue;
    saved.push_back({global ? kGsetTable : kFsetTable, &key,
                     held[static_cast<size_t>(&key - keys.data())], ShownValue(key)});
  }
  return true;
}

// The columns of the table just opened, for the room their numbers have.
void KeepColumns(const char* table) {
  (table == kGsetTable ? App().GlobalColumns : App().FieldColumns) =
      platform::OpenTableHeader().Fields;
}

void OpenGlobalTable() {
  platform::USE(kGsetTable, BufferOf(App().GlobalRecord), kGlobalRecordSize);
  KeepColumns(kGsetTable);
}

void OpenFieldTable() {
  platform::USE(kFsetTable, BufferOf(App().FieldRecord), kFieldRecordSize);
  KeepColumns(kFsetTable);
}

// A global table without its record, open: the screen would show it as blanks, and its
// save has no record to replace. Ends the program with 212 for `operation`.
void RefuseEmptyGlobalTable(const char* operation) {
  if (platform::RecordCount() == 0)
    errors::RaiseError(kRequestBeyondRange,
                       "Database " + std::string(kGsetTable) + " is empty [" + operation + "]");
}

// The column a setting is kept in: "PRIV" for priv, "TEXT" for a.text.
std::string ColumnOf(const SettingKey& key) {
  return platform::AsciiUpper(std::string_view(key.Name).substr(key.Name.find('.') + 1));
}

// Errors not fatal for the duration of one open, as an operation that handles a failure
// itself has them.
class FailuresKept {
 public:
  FailuresKept() : was_(errors::Errors().ErrorsFatal) {
    errors::Errors().ErrorsFatal = false;
    errors::Errors().LastErrorCode = 0;
  }
  FailuresKept(const FailuresKept&) = delete;  // restores the setting once
  FailuresKept& operator=(const FailuresKept&) = delete;
  ~FailuresKept() { errors::Errors().ErrorsFatal = was_; }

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
  if (errors::Errors().LastErrorCode == 0) {
    KeepColumns(table);
    std::vector<std::string> all;
    for (const platform::BufferField& field : buffer.Fields) all.push_back(field.Column.Name);
    return all;
  }
  if (errors::Errors().LastErrorCode != kInvalidSize) errors::ReportFatalError();
  errors::Errors().LastErrorCode = 0;
  errors::TakeErrorMessage();
  misShaped = true;
  std::vector<std::string> read = platform::UseReadable(table, buffer);
  KeepColumns(table);
  return read;
}

void ReadBothTables(bool needGlobalRecord) {
  OpenGlobalTable();
  if (needGlobalRecord) RefuseEmptyGlobalTable("USE");
  platform::USE("");
  OpenFieldTable();
  LoadFieldRows();
  platform::USE("");
}

// As ReadDoorSettings, but a settings table that nothing has the name of gives the values
// it would be made with, as a set would make it.
void ReadDoorSettingsAsMade() {
  if (MissingTable({kGsetTable}) != nullptr) {
    LoadDefaultGlobalRecord();
  } else {
    OpenGlobalTable();
    platform::USE("");
  }
  if (MissingTable({kFsetTable}) != nullptr) {
    LoadDefaultFieldRows();
  } else {
    OpenFieldTable();
    LoadFieldRows();
    platform::USE("");
  }
}

// What the checks store, for every setting of one table, before it is written.
void StoreCheckedValues(bool global) {
  for (const SettingKey& key : SettingKeys())
    if (key.Global == global) StoreCheckedValue(key);
}

}  // namespace

const char* MissingTable(const std::vector<const char*>& tables) {
  for (const char* table : tables)
    // Only a name nothing has: whatever else stands there is reported when it is opened.
    if (!platform::PathExists(table)) return table;
  return nullptr;
}

uint16_t NotFoundOnOpen(const char* table) {
  AppState& app = App();
  {
    FailuresKept kept;
    std::string_view name = table;
    if (name == kVerTable) {
      platform::USE(table, BufferOf(app.VersionRecord), kVersionRecordSize);
    } else if (name == kGsetTable) {
      OpenGlobalTable();
    } else {
      OpenFieldTable();
    }
    platform::USE("");
  }
  uint16_t code = errors::Errors().LastErrorCode;
  errors::Errors().LastErrorCode = 0;
  errors::TakeErrorMessage();
  return code == kFileNotFound || code == kPathNotFound ? code : 0;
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
  // By the name, not the pointer: a caller's own copy of the name is the same table.
  const std::string_view name = table;
  if (name == kGsetTable) platform::USE(table, BufferOf(app.GlobalRecord), kGlobalRecordSize);
  if (name == kFsetTable) platform::USE(table, BufferOf(app.FieldRecord), kFieldRecordSize);
  platform::USE("");
}

std::vector<std::string> HeldRefusals(bool global) {
  std::vector<std::string> refusals;
  // Named as a line of a settings file is named: by where the value is.
  std::string where = platform::SlashedName(global ? kGsetTable : kFsetTable) + ": ";
  for (const SettingKey& key : SettingKeys()) {
    if (key.Global != global) continue;
    std::string rule = HeldValueRefusal(key);
    if (!rule.empty()) refusals.push_back(where + key.Name + ": " + ShownValue(key) + " " + rule);
  }
  return refusals;
}

std::vector<const char*> TablesToMake() {
  std::vector<const char*> missing;
  for (const char* table : {kVerTable, kGsetTable, kFsetTable})
    if (MissingTable({table}) != nullptr) missing.push_back(table);
  return missing;
}

SetOutcome SaveDoorSettings(const std::vector<SettingChange>& changes, bool write,
                            const std::vector<const char*>& made) {
  // First both tables read, the changes made and every field of a table to be written
  // checked, as YES checks the whole form: a value of the table that no change touches
  // must pass too. Only then is anything written. A change of the questionnaire alone does
  // not need the global record; one of the global settings is refused without it as the
  // table is read, as check refuses such a table.
  if (write) {
    ReadBothTables(AnyFor(changes, true));
  } else {
    ReadDoorSettingsAsMade();
  }
  SetOutcome outcome;
  const std::vector<std::string> held = ShownValues();
  outcome.Refusals = UnkeptRequirements(
      changes, [](const SettingKey& rowSwitch) { return ShownValue(rowSwitch) == "Y"; });
  for (bool global : {true, false}) {
    if (!AnyFor(changes, global)) continue;
    ApplyFor(changes, global);
    for (std::string& refusal : HeldRefusals(global)) outcome.Refusals.push_back(refusal);
  }
  if (!outcome.Refusals.empty()) return outcome;
  for (const char* table : write ? made : TablesToMake())
    outcome.Changes.push_back({table, nullptr, "", ""});
  const bool changesGlobal = ListChanges(changes, held, true, outcome.Changes);
  const bool changesFields = ListChanges(changes, held, false, outcome.Changes);
  if (!write) return outcome;
  // Opening a table reads its records over the variables: the changes are made again,
  // and the checks again store what they make of each value. Both tables take their new
  // contents together: a save of the second that fails leaves the first as it was too.
  platform::TableSaves together(platform::HostPath(kCtlDir));
  if (changesGlobal) {
    OpenGlobalTable();
    ApplyFor(changes, true);
    StoreCheckedValues(true);
    SaveGlobalRecord();
    platform::USE("");
  }
  if (changesFields) {
    OpenFieldTable();
    LoadFieldRows();
    ApplyFor(changes, false);
    StoreCheckedValues(false);
    SaveFieldRows();
    platform::USE("");
  }
  together.Finish();
  return outcome;
}

std::vector<std::string> CheckDoorTables() {
  AppState& app = App();
  std::vector<std::string> warnings;
  auto warnOf = [&warnings](const char* table) {
    std::string warning =
        CodePageWarning(platform::SlashedName(table), platform::OpenTableHeader().LanguageDriver);
    if (!warning.empty()) warnings.push_back(warning);
  };
  platform::USE(kVerTable, BufferOf(app.VersionRecord), kVersionRecordSize);
  warnOf(kVerTable);
  platform::USE("");
  OpenGlobalTable();
  // Named as show and get name it: the record is missing when the table is opened.
  RefuseEmptyGlobalTable("USE");
  warnOf(kGsetTable);
  platform::USE("");
  OpenFieldTable();
  warnOf(kFsetTable);
  LoadFieldRows();
  platform::USE("");
  return warnings;
}

}  // namespace app
