#include "app/field_settings.h"

#include "app/app_state.h"
#include "app/ask_save.h"
#include "app/control_records.h"
#include "app/control_tables.h"
#include "app/settings_rules.h"
#include "forms/forms_state.h"
#include "forms/get_table.h"
#include "forms/read_gets.h"
#include "menu/utility.h"
#include "platform/storage/dbf_engine.h"
#include "screen/colors.h"
#include "screen/frames.h"
#include "screen/video.h"

namespace {

void DeclareFieldForm() {
  AppState& app = App();
  SetHintProc(&FieldHint);
  for (int i = 1; i <= kQuestionnaireRowCount; ++i) {
    FieldRec& row = app.FieldRows[static_cast<size_t>(i - 1)];
    int y = FieldScreenRow(i);
    SayGet(15, y, "", row.TEXT, FieldType::String, kLabelWidth, 0);
    SayGet(57, y, "", row.ACTIVE, FieldType::Logical, 1, 0);
    if (IsLengthRow(i)) {
      SayGet(66, y, "", row.REQUIRED, FieldType::LongInt, 2, 0);
      Picture("@K");
      Range(LengthLow(), LengthHigh(i));
    } else {
      SayGet(67, y, "", app.RequiredYes[static_cast<size_t>(i - 1)], FieldType::Logical, 1, 0);
    }
  }
}

}  // namespace

int FieldScreenRow(int i) {
  return 5 + i + (i > 5 ? 1 : 0) + (i > 9 ? 1 : 0);
}

void DrawFieldSamples() {
  for (int i = 1; i <= kQuestionnaireRowCount; ++i)
    Say(12, FieldScreenRow(i), std::string(1, QuestionnaireRowAt(i).Letter));
  SetColors(14, 1, 14, 1);
  for (int i = 1; i <= kQuestionnaireRowCount; ++i)
    Say(27, FieldScreenRow(i), QuestionnaireRowAt(i).Sample);
}

void LoadFieldRows() {
  AppState& app = App();
  platform::GoTop();
  for (int i = 1; i <= kQuestionnaireRowCount; ++i) {
    FieldRec& row = app.FieldRows[static_cast<size_t>(i - 1)];
    row.TEXT = app.FieldRecord.TEXT;
    row.ACTIVE = app.FieldRecord.ACTIVE;
    if (IsLengthRow(i)) {
      row.REQUIRED = app.FieldRecord.REQUIRED;
    } else {
      app.RequiredYes[static_cast<size_t>(i - 1)] = RequirementIsYes(app.FieldRecord.REQUIRED);
    }
    platform::SKIP(1);
  }
}

void SaveFieldRows() {
  AppState& app = App();
  platform::GoTop();
  for (int i = 1; i <= kQuestionnaireRowCount; ++i) {
    const FieldRec& row = app.FieldRows[static_cast<size_t>(i - 1)];
    app.FieldRecord.TEXT = row.TEXT;
    app.FieldRecord.ACTIVE = row.ACTIVE;
    app.FieldRecord.REQUIRED =
        StoredRequirement(i, row.ACTIVE, app.RequiredYes[static_cast<size_t>(i - 1)], row.REQUIRED);
    platform::REPLACE();
    platform::SKIP(1);
  }
}

void FieldHint() {
  PushColors();
  SetColors(11, 1, 5, 1);
  Say(15, 20, std::string(55, ' '));
  int n = Forms().CurrentGet;
  if (n >= 1 && n <= 33) {
    int row = (n + 2) / 3;
    switch (n % 3) {
      case 1:
        Say(15, 20, "Text to display for this field.");
        break;
      case 2:
        Say(15, 20, "This field will be displayed.");
        break;
      default:
        Say(15, 20,
            IsLengthRow(row) ? "Force the user to complete this field; min # of chars."
                             : "Force the user to complete this field.");
    }
  }
  PopColors();
}

void FieldSettingsScreen() {
  SaveScreen();
  ShowHelpKey();
  SetColors(15, 1, 15, 1);
  OpenWindow(10, 3, 70, 21, kSystemFrameStyle, FramedTitle("ONLINE Registration"));
  DrawFieldSamples();
  SetColors(14, 0, 14, 0);
  Say(15, 5, "FIELD TEXT:");
  Say(51, 5, "ACTIVE:");
  Say(59, 5, "REQUIRED:");
  SetColors(4, 15, 4, 15);
  platform::USE(kFsetTable, BufferOf(App().FieldRecord), kFieldRecordSize);
  LoadFieldRows();
  FormEnd end;
  do {
    DeclareFieldForm();
    ReadGets();
    SetHintProc(nullptr);
    end = AskSave(33);
  } while (end == FormEnd::Resume);
  if (end == FormEnd::Save) SaveFieldRows();
  platform::USE("");
  ClearHelpKey();
  RestoreScreen();
}
