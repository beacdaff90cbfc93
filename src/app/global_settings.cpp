/*
 * Edits the single global record in place: opening the table ties App().GlobalRecord to it as
 * buffer, the form rules point into that record, and SaveGlobalRecord writes it back. There is no
 * separate copy, so the save has nothing to gather first, but opening the table again reads over
 * unsaved values. The path field has a check of its own, CheckLogPath, which may rewrite what was
 * typed; the three numbers rely on their ranges.
 */
#include "app/global_settings.h"

#include <algorithm>

#include "app/app_state.h"
#include "app/ask_save.h"
#include "app/column_room.h"
#include "app/control_records.h"
#include "app/door_files.h"
#include "forms/forms_state.h"
#include "forms/get_table.h"
#include "forms/picture.h"
#include "forms/read_gets.h"
#include "menu/utility.h"
#include "platform/storage/dbf_engine.h"
#include "screen/colors.h"
#include "screen/console_ops.h"
#include "screen/frames.h"

namespace app {

namespace {

constexpr int kPathWidth = 45;

struct GlobalField {
  const char* Label;  // at column 7, 21 characters
  int Row;
  const char* Hint;  // at column 7, row 14
};

// In the same order as the rules of GlobalRules, because GlobalHint picks its text by the number
// of the current field. The rows here and in the rules must agree as well.
constexpr GlobalField kGlobalFields[4] = {
    {" Path to USERLOG.BBS:", 9, "Path to USERLOG.BBS"},
    {"  Upgrade Priv Level:", 10, "Boost user to this level after registration [0-255]."},
    {"          Auth Field:", 11, "Set authorization flag in this field after registration [0-4]."},
    {"           Auth Flag:", 12, "Authorization flag number to set after registration [0-8]."},
};

// A number from 0 to `high`, replaced by the first digit typed.
forms::FieldRule LevelRule(const char* name, int row, int32_t& value, int width, const char* high) {
  forms::FieldRule rule;
  rule.Name = name;
  rule.Col = 29;
  rule.Row = row;
  // Keeps a pointer, so the record must outlive the rule.
  rule.Value = &value;
  rule.Type = forms::FieldType::LongInt;
  rule.Width = width;
  rule.Picture = "@K";
  rule.RangeLow = "0";
  rule.RangeHigh = high;
  return rule;
}

// The directory of USERLOG.BBS, upper-cased and given its final backslash on leaving.
// Built in one initialiser, not assigned member by member: GCC 12 at -O3 takes a short
// string assigned into the default-made rule for uninitialised (-Wmaybe-uninitialized).
forms::FieldRule PathRule(std::string& path) {
  return {.Name = "ULOGPATH",
          .Col = 29,
          .Row = 9,
          .Value = &path,
          .Type = forms::FieldType::String,
          .Width = kPathWidth,
          .Decimals = 0,
          .Picture = "@!",
          .RangeLow = "",
          .RangeHigh = "",
          .Valid = &CheckLogPath,
          .Refused = "A path of 45 characters must end with a backslash"};
}

}  // namespace

// The widths fit the upper limits: three digits for 255, one for 4 and 8.
std::vector<forms::FieldRule> GlobalRules(GlobalRec& r) {
  return {PathRule(r.ULOGPATH), LevelRule("PRIV", 10, r.PRIV, 3, "255"),
          LevelRule("AFIELD", 11, r.AFIELD, 1, "4"), LevelRule("AFLAG", 12, r.AFLAG, 1, "8")};
}

void GlobalHint() {
  screen::PushColors();
  screen::SetColors(11, 1, 5, 1);
  screen::Say(7, 14, std::string(68, ' '));
  int n = forms::Forms().CurrentGet;
  // Fields are numbered from 1, the array from 0. With another number the line stays blank.
  if (n >= 1 && n <= 4) screen::Say(7, 14, kGlobalFields[n - 1].Hint);
  screen::PopColors();
}

// Works on the buffer of the current field and answers through ValidOk, so it can only run while a
// field is being edited or checked.
void CheckLogPath() {
  forms::FormsState& f = forms::Forms();
  f.ValidOk = true;
  std::string path = menu::WithoutBlanksAround(*f.CurrentBuffer);
  int n = menu::LastNonBlank(path);
  // A path of up to 44 characters has room for the backslash: "C:\LOGS" becomes "C:\LOGS\". A
  // blank path gets none and is accepted, and the test for n comes first so that back() is not
  // called on an empty string.
  if (n >= 1 && n < kPathWidth && path.back() != '\\') path += '\\';
  if (n == kPathWidth && path.back() != '\\') f.ValidOk = false;
  // Fills the path with blanks to the field's 45 characters; taking the larger size means that
  // nothing is cut off.
  path.resize(std::max(path.size(), static_cast<size_t>(kPathWidth)), ' ');
  *f.CurrentBuffer = path;
}

void SaveGlobalRecord() {
  // The record is written into a new copy of the table that then takes its place.
  platform::TableSave save;
  // Writes to the record the table stands on, without moving to it first. Callers open the table
  // just before and do not skip.
  platform::REPLACE();
  save.Finish();
}

void GlobalSettingsScreen() {
  menu::SavedScreen screen;
  menu::ShowHelpKey();
  screen::SetColors(15, 1, 15, 1);
  screen::OpenWindow(4, 7, 75, 15, screen::kSystemFrameStyle,
                     screen::FramedTitle("Global Settings"));
  screen::SetColors(14, 0, 14, 0);
  for (const GlobalField& field : kGlobalFields) screen::Say(7, field.Row, field.Label);
  screen::SetColors(4, 15, 4, 15);
  // Opening comes before the rules and the form, since it brings the stored values into the record
  // that the fields show.
  platform::USE(kGsetTable, BufferOf(App().GlobalRecord), kGlobalRecordSize);
  App().GlobalColumns = platform::OpenTableHeader().Fields;
  std::vector<forms::FieldRule> rules = GlobalRules(App().GlobalRecord);
  FitRangesToColumns(rules, App().GlobalColumns);
  FormEnd end;
  do {
    forms::SetHintProc(&GlobalHint);
    forms::DeclareRules(rules);
    forms::ReadGets();
    forms::SetHintProc(nullptr);
    // The count must equal the number of rules. On Resume the form is declared again over the same
    // record, so typed values remain.
    end = AskSave(4, rules);
  } while (end == FormEnd::Resume);
  if (end == FormEnd::Save) SaveGlobalRecord();
  platform::USE("");
  menu::ClearHelpKey();
  screen.Restore();
}

}  // namespace app
