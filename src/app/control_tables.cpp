#include "app/control_tables.h"

#include <string>

#include "app/app_state.h"
#include "app/questionnaire_rows.h"
#include "app/shipped_help.h"
#include "menu/dir_utils.h"
#include "menu/field_defs.h"
#include "platform/console/console.h"
#include "platform/help/help_file.h"
#include "platform/storage/dbf_engine.h"
#include "platform/storage/door_lock.h"
#include "platform/storage/dos_files.h"
#include "platform/storage/dos_names.h"
#include "platform/storage/file_moves.h"
#include "platform/storage/save_intent.h"
#include "platform/storage/staged_file.h"
#include "platform/storage/tables_lock.h"
#include "screen/console_ops.h"
#include "screen/frames.h"

namespace app {

namespace {

// How long each initialisation message stays before the next step.
constexpr unsigned kInitialiseDelayMs = 600;

struct DefaultFieldRow {
  const char* Text;  // 11 characters, right-aligned labels
  int32_t Required;
};

constexpr const char* kDefaultLogPath = "C:\\TBBS\\";

constexpr DefaultFieldRow kDefaultFieldRows[] = {
    {"       Sex:", 0}, {"Birth Date:", 0}, {"Home Phone:", 1}, {"Work Phone:", 0},
    {" Fax Phone:", 0}, {"      Name:", 6}, {"   Address:", 6}, {"CTY,ST ZIP:", 6},
    {"   Country:", 0}, {"  Your BBS:", 0}, {"    Number:", 0},
};

// The initialisation window, drawn over the previous one in the colours in force.
void ShowInitialising(const std::string& message) {
  screen::OpenWindow(10, 17, 70, 21, screen::kSystemFrameStyle, screen::FramedTitle("INITIALIZE"));
  screen::Say(13, 19, message);
}

void Pause() {
  platform::TheConsole().Delay(kInitialiseDelayMs);
}

// Renamed, or across file systems copied first and erased after: a copy that fails is
// fatal and leaves the original in place. Only a file of the door's own is moved, never a
// link (to whatever the door's owner may point it at) nor a file larger than help is ever
// read (a sparse file of any length would fill the disk as its copy). A file that is in
// HELP\ already, seen through a link, stays as it is: a copy onto itself and the erase
// after it would lose it.
void MoveIntoHelp(const std::string& name) {
  if (platform::SameFile(name, kHelpDir + name)) return;
  platform::MoveFile(name, kHelpDir + name, platform::kMaxHelpFileBytes);
}

}  // namespace

std::vector<std::string> DoorFolders() {
  return {platform::HostPath(kCtlDir), platform::HostPath(kHelpDir)};
}

void RemoveLeftovers() {
  if (!platform::DoorLockHeld()) return;
  // A save of both tables that a kill cut short between its renames is completed first:
  // its new tables wait under scratch names. Readers are kept out meanwhile, as they are
  // while a set saves.
  const std::string ctl = platform::HostPath(kCtlDir);
  if (platform::LeftSaveRecorded(ctl)) {
    bool locking = !platform::TablesLockHeld();
    if (locking) platform::LockTables(true);
    platform::FinishLeftSave(ctl);
    if (locking) platform::UnlockTables();
  }
  platform::RemoveStagedLeftovers(platform::HostPath(kCtlDir));
  platform::RemoveStagedLeftovers(platform::HostPath(kHelpDir));
}

void PrepareDirectories() {
  if (!menu::DirExists(kHelpDir)) {
    ShowInitialising("Creating HELP directory...");
    menu::MakeDir(kHelpDir);
    Pause();
  }
  for (const std::string& name : platform::FindFiles("_VELDCON.*")) MoveIntoHelp(name);
  if (platform::FileExists("_EDITOR.HLP")) MoveIntoHelp("_EDITOR.HLP");
  InstallShippedHelp(App().ShippedHelp);
  if (!menu::DirExists(kCtlDir)) {
    ShowInitialising("Creating CTL directory...");
    menu::MakeDir(kCtlDir);
    Pause();
  }
}

void CreateVerTable() {
  menu::ClearFieldDefs();
  menu::AddFieldDef("NUM", 'N', 5, 2);
  platform::CreateDbf(kVerTable, menu::FieldDefsInUse());
}

void CreateGsetTable() {
  menu::ClearFieldDefs();
  menu::AddFieldDef("ULOGPATH", 'C', 45, 0);
  menu::AddFieldDef("PRIV", 'N', 3, 0);
  menu::AddFieldDef("AFIELD", 'N', 1, 0);
  menu::AddFieldDef("AFLAG", 'N', 1, 0);
  platform::CreateDbf(kGsetTable, menu::FieldDefsInUse());
}

void CreateFsetTable() {
  menu::ClearFieldDefs();
  menu::AddFieldDef("TEXT", 'C', 11, 0);
  menu::AddFieldDef("ACTIVE", 'L', 1, 0);
  menu::AddFieldDef("REQUIRED", 'N', 2, 0);
  platform::CreateDbf(kFsetTable, menu::FieldDefsInUse());
}

void WriteDefaultFields() {
  FieldRec& record = App().FieldRecord;
  platform::USE(kFsetTable, BufferOf(record), kFieldRecordSize);
  for (const DefaultFieldRow& row : kDefaultFieldRows) {
    record.TEXT = row.Text;
    record.ACTIVE = true;
    record.REQUIRED = row.Required;
    platform::APPEND();
  }
  platform::USE("");
}

void LoadDefaultGlobalRecord() {
  App().GlobalRecord = GlobalRec{};
  App().GlobalRecord.ULOGPATH = kDefaultLogPath;
}

void LoadDefaultFieldRows() {
  AppState& app = App();
  for (int i = 1; i <= 11; ++i) {
    const DefaultFieldRow& row = kDefaultFieldRows[i - 1];
    FieldRec& shown = app.FieldRows[static_cast<size_t>(i - 1)];
    shown = FieldRec{false, row.Text, true, IsLengthRow(i) ? row.Required : 0};
    app.RequiredYes[static_cast<size_t>(i - 1)] = !IsLengthRow(i) && row.Required == 1;
  }
}

void CreateControlTables() {
  // Each new table takes its name only once it holds its default rows: a first run cut
  // short leaves no half-filled table, which the settings screens could not read and which
  // no later start would create again. A table that another process made meanwhile is kept
  // as it is, not built a second time.
  AppState& app = App();
  if (!platform::FileExists(kVerTable)) {
    ShowInitialising("Creating _VER.DBF...");
    platform::TableBuild build(kVerTable);
    CreateVerTable();
    platform::USE(kVerTable, BufferOf(app.VersionRecord), kVersionRecordSize);
    app.VersionRecord.NUM = 1.00;
    platform::APPEND();
    platform::USE("");
    if (!build.Finish()) {
      // Another process made the table meanwhile: its version stands.
      platform::USE(kVerTable, BufferOf(app.VersionRecord), kVersionRecordSize);
      platform::USE("");
    }
    app.ProgramVersion = app.VersionRecord.NUM;
    Pause();
  }
  if (!platform::FileExists(kGsetTable)) {
    ShowInitialising("Creating _GSET.DBF...");
    platform::TableBuild build(kGsetTable);
    CreateGsetTable();
    // The new table is empty, so opening it clears the buffer: PRIV, AFIELD and AFLAG are 0.
    platform::USE(kGsetTable, BufferOf(app.GlobalRecord), kGlobalRecordSize);
    app.GlobalRecord.ULOGPATH = kDefaultLogPath;
    platform::APPEND();
    platform::USE("");
    build.Finish();
    Pause();
  }
  if (!platform::FileExists(kFsetTable)) {
    ShowInitialising("Creating _FSET.DBF...");
    platform::TableBuild build(kFsetTable);
    CreateFsetTable();
    WriteDefaultFields();
    build.Finish();
    Pause();
  }
}

}  // namespace app
