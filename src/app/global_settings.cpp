#include "app/global_settings.h"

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

void DeclareGlobalForm() {
  GlobalRec& r = App().GlobalRecord;
  SetHintProc(&GlobalHint);
  for (const GlobalSetting& setting : kGlobalSettings) {
    if (setting.Number == nullptr) {
      SayGet(29, setting.Row, "", r.ULOGPATH, FieldType::String, setting.Width, 0);
      Picture(setting.Picture);
      SetValidProc(&CheckLogPath);
    } else {
      SayGet(29, setting.Row, "", r.*setting.Number, FieldType::LongInt, setting.Width, 0);
      Range(setting.Low, setting.High);
      Picture(setting.Picture);
    }
  }
}

}  // namespace

void GlobalHint() {
  PushColors();
  SetColors(11, 1, 5, 1);
  Say(7, 14, std::string(68, ' '));
  int n = Forms().CurrentGet;
  if (n >= 1 && n <= kGlobalSettingCount) Say(7, 14, kGlobalSettings[n - 1].Hint);
  PopColors();
}

void CheckLogPath() {
  FormsState& f = Forms();
  f.ValidOk = CheckedLogPath(*f.CurrentBuffer);
}

void GlobalSettingsScreen() {
  SaveScreen();
  ShowHelpKey();
  SetColors(15, 1, 15, 1);
  OpenWindow(4, 7, 75, 15, kSystemFrameStyle, FramedTitle("Global Settings"));
  SetColors(14, 0, 14, 0);
  for (const GlobalSetting& setting : kGlobalSettings) Say(7, setting.Row, setting.Label);
  SetColors(4, 15, 4, 15);
  platform::USE(kGsetTable, BufferOf(App().GlobalRecord), kGlobalRecordSize);
  FormEnd end;
  do {
    DeclareGlobalForm();
    ReadGets();
    SetHintProc(nullptr);
    end = AskSave(kGlobalSettingCount);
  } while (end == FormEnd::Resume);
  if (end == FormEnd::Save) platform::REPLACE();
  platform::USE("");
  ClearHelpKey();
  RestoreScreen();
}
