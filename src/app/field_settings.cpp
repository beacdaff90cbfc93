/*
 * Edits the eleven questionnaire rows in memory between one load from the table and one save to
 * it. The screen opens the table, LoadFieldRows copies its records into App(), the form rules
 * point at those copies, and SaveFieldRows carries them back when AskSave ends with Save. Load and
 * save both work through App().FieldRecord, so the table must be open with that record as its
 * buffer. A row's requirement lives in FieldRows as a number when IsLengthRow holds, and otherwise
 * in RequiredYes as a yes or no.
 */
#include "app/field_settings.h"

#include "app/app_state.h"
#include "app/ask_save.h"
#include "app/column_room.h"
#include "app/control_records.h"
#include "app/door_files.h"
#include "app/questionnaire_rows.h"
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

const std::string kNameSample(24, 'x');

// The format of each row's answer, shown at column 27.
const std::string kSamples[11] = {
    "x",         "xx/xx/xx",  "(###) ###-####", "(###) ###-####",     "(###) ###-####", kNameSample,
    kNameSample, kNameSample, kNameSample,      std::string(25, 'x'), "(###) ###-####",
};

forms::FieldRule RowRule(int i, const char* part, int col, forms::GetValue value,
                         forms::FieldType type, int width) {
  forms::FieldRule rule;
  // Row numbers start at 1, so 1 gives "A" and 11 gives "K".
  rule.Name = std::string(1, static_cast<char>('A' + i - 1)) + "." + part;
  rule.Col = col;
  rule.Row = FieldScreenRow(i);
  rule.Value = value;
  rule.Type = type;
  rule.Width = width;
  return rule;
}

}  // namespace

int FieldScreenRow(int i) {
  return 5 + i + (i > 5 ? 1 : 0) + (i > 9 ? 1 : 0);
}

void DrawFieldSamples() {
  // The letters take the colours the caller has set; the samples change them, and they are not put
  // back here.
  for (int i = 1; i <= 11; ++i)
    screen::Say(12, FieldScreenRow(i), std::string(1, static_cast<char>('A' + i - 1)));
  screen::SetColors(14, 1, 14, 1);
  for (int i = 1; i <= 11; ++i) screen::Say(27, FieldScreenRow(i), kSamples[i - 1]);
}

// Records are matched to rows by position alone: the first record is row A, the eleventh row K.
void LoadFieldRows() {
  AppState& app = App();
  platform::GoTop();
  for (int i = 1; i <= 11; ++i) {
    FieldRec& row = app.FieldRows[static_cast<size_t>(i - 1)];
    row.TEXT = app.FieldRecord.TEXT;
    row.ACTIVE = app.FieldRecord.ACTIVE;
    if (IsLengthRow(i)) {
      row.REQUIRED = app.FieldRecord.REQUIRED;
    } else {
      // Just the value 1 counts as yes. A stored 2 in such a row loads as no, and the next save
      // writes it back as 0.
      app.RequiredYes[static_cast<size_t>(i - 1)] = app.FieldRecord.REQUIRED == 1;
    }
    platform::SKIP(1);
  }
}

void SaveFieldRows() {
  AppState& app = App();
  // The eleven rows go into a new copy of the table, which takes its place only once all
  // are written: a save cut short leaves every row as it was.
  platform::TableSave save;
  platform::GoTop();
  for (int i = 1; i <= 11; ++i) {
    const FieldRec& row = app.FieldRows[static_cast<size_t>(i - 1)];
    app.FieldRecord.TEXT = row.TEXT;
    app.FieldRecord.ACTIVE = row.ACTIVE;
    // A hidden row stores 0 whatever its requirement says. The copy in FieldRows or RequiredYes is
    // left alone.
    if (!row.ACTIVE) {
      app.FieldRecord.REQUIRED = 0;
    } else if (IsLengthRow(i)) {
      app.FieldRecord.REQUIRED = row.REQUIRED;
    } else {
      app.FieldRecord.REQUIRED = app.RequiredYes[static_cast<size_t>(i - 1)] ? 1 : 0;
    }
    // The record must be written before SKIP moves on, since both work on the one buffer filled
    // above.
    platform::REPLACE();
    platform::SKIP(1);
  }
  save.Finish();
}

// The rules hold pointers into app, so typed values land there directly and app must outlive the
// rules.
std::vector<forms::FieldRule> FieldSettingsRules(AppState& app) {
  std::vector<forms::FieldRule> rules;
  for (int i = 1; i <= 11; ++i) {
    FieldRec& row = app.FieldRows[static_cast<size_t>(i - 1)];
    rules.push_back(RowRule(i, "TEXT", 15, &row.TEXT, forms::FieldType::String, 11));
    rules.push_back(RowRule(i, "ACTIVE", 57, &row.ACTIVE, forms::FieldType::Logical, 1));
    if (IsLengthRow(i)) {
      // Two digits from column 66 end in column 67, where the yes or no of the other rows stands.
      forms::FieldRule length =
          RowRule(i, "REQUIRED", 66, &row.REQUIRED, forms::FieldType::LongInt, 2);
      length.Picture = "@K";
      length.RangeLow = "0";
      // The limit matches the length of the sample: row 10 shows 25 characters, the name rows 24.
      length.RangeHigh = i == 10 ? "25" : "24";
      length.CheckedWhile = &row.ACTIVE;  // a row not shown saves 0 (SaveFieldRows)
      rules.push_back(length);
    } else {
      rules.push_back(RowRule(i, "REQUIRED", 67, &app.RequiredYes[static_cast<size_t>(i - 1)],
                              forms::FieldType::Logical, 1));
    }
  }
  return rules;
}

void FieldHint() {
  screen::PushColors();
  screen::SetColors(11, 1, 5, 1);
  // Blanks the line first, so that a shorter hint leaves no tail of a longer one, and a field
  // number outside 1 to 33 leaves it empty.
  screen::Say(15, 20, std::string(55, ' '));
  int n = forms::Forms().CurrentGet;
  if (n >= 1 && n <= 33) {
    // Three fields make a row: field 6 gives row 2 with remainder 0, its requirement, and field 7
    // gives row 3 with remainder 1, its text.
    int row = (n + 2) / 3;
    switch (n % 3) {
      case 1:
        screen::Say(15, 20, "Text to display for this field.");
        break;
      case 2:
        screen::Say(15, 20, "This field will be displayed.");
        break;
      default:
        screen::Say(15, 20,
                    IsLengthRow(row) ? "Force the user to complete this field; min # of chars."
                                     : "Force the user to complete this field.");
    }
  }
  screen::PopColors();
}

void FieldSettingsScreen() {
  menu::SavedScreen screen;
  menu::ShowHelpKey();
  screen::SetColors(15, 1, 15, 1);
  screen::OpenWindow(10, 3, 70, 21, screen::kSystemFrameStyle,
                     screen::FramedTitle("ONLINE Registration"));
  DrawFieldSamples();
  screen::SetColors(14, 0, 14, 0);
  screen::Say(15, 5, "FIELD TEXT:");
  screen::Say(51, 5, "ACTIVE:");
  screen::Say(59, 5, "REQUIRED:");
  screen::SetColors(4, 15, 4, 15);
  platform::USE(kFsetTable, BufferOf(App().FieldRecord), kFieldRecordSize);
  LoadFieldRows();
  App().FieldColumns = platform::OpenTableHeader().Fields;
  std::vector<forms::FieldRule> rules = FieldSettingsRules(App());
  FitRangesToColumns(rules, App().FieldColumns);
  FormEnd end;
  // Loading stays outside the loop, so going back to the form after Resume does not read the table
  // over what was typed.
  do {
    forms::SetHintProc(&FieldHint);
    forms::DeclareRules(rules);
    forms::ReadGets();
    forms::SetHintProc(nullptr);
    end = AskSave(33, rules);
  } while (end == FormEnd::Resume);
  // Must come before the table is closed, as the save writes into the open one.
  if (end == FormEnd::Save) SaveFieldRows();
  platform::USE("");
  menu::ClearHelpKey();
  screen.Restore();
}

}  // namespace app
