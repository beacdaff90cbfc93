#include "app/global_settings.h"

#include <algorithm>

#include "app/app_state.h"
#include "app/ask_save.h"
#include "app/control_records.h"
#include "app/control_tables.h"
#include "forms/forms_state.h"
#include "forms/get_table.h"
#include "forms/read_gets.h"
#include "menu/utility.h"
#include "platform/storage/dbf_engine.h"
#include "screen/colors.h"
#include "screen/frames.h"
#include "screen/video.h"

namespace {

constexpr int kPathWidth = 45;

struct GlobalField {
  const char* Label;  // at column 7, 21 characters
  int Row;
  const char* Hint;  // at column 7, row 14
};

constexpr GlobalField kGlobalFields[4] = {
    {" Path to USERLOG.BBS:", 9, "Path to USERLOG.BBS"},
    {"  Upgrade Priv Level:", 10, "Boost user to this level after registration [0-255]."},
    {"          Auth Field:", 11, "Set authorization flag in this field after registration [0-4]."},
    {"           Auth Flag:", 12, "Authorization flag number to set after registration [0-8]."},
};

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void DeclareGlobalForm() {
  GlobalRec& r = App().GlobalRecord;
  SetHintProc(&GlobalHint);
  SayGet(29, 9, "", r.ULOGPATH, FieldType::String, kPathWidth, 0);
  Picture("@!");
  SetValidProc(&CheckLogPath);
  SayGet(29, 10, "", r.PRIV, FieldType::LongInt, 3, 0);
  Range("0", "255");
  Picture("@K");
  SayGet(29, 11, "", r.AFIELD, FieldType::LongInt, 1, 0);
  Range("0", "4");
  Picture("@K");
  SayGet(29, 12, "", r.AFLAG, FieldType::LongInt, 1, 0);
  Range("0", "8");
  Picture("@K");
}

}  // namespace

void GlobalHint() {
  PushColors();
  SetColors(11, 1, 5, 1);
  Say(7, 14, std::string(68, ' '));
  int n = Forms().CurrentGet;
  if (n >= 1 && n <= 4) Say(7, 14, kGlobalFields[n - 1].Hint);
  PopColors();
}

void CheckLogPath() {
  FormsState& f = Forms();
  f.ValidOk = true;
  std::string path = Trimmed(*f.CurrentBuffer);
  int n = LastNonBlank(path);
  if (n >= 1 && n < kPathWidth && path.back() != '\\') path += '\\';
  if (n == kPathWidth && path.back() != '\\') f.ValidOk = false;
  path.resize(std::max(path.size(), static_cast<size_t>(kPathWidth)), ' ');
  *f.CurrentBuffer = path;
}

void GlobalSettingsScreen() {
  SaveScreen();
  ShowHelpKey();
  SetColors(15, 1, 15, 1);
  OpenWindow(4, 7, 75, 15, kSystemFrameStyle, FramedTitle("Global Settings"));
  SetColors(14, 0, 14, 0);
  for (const GlobalField& field : kGlobalFields) Say(7, field.Row, field.Label);
  SetColors(4, 15, 4, 15);
  platform::USE(kGsetTable, BufferOf(App().GlobalRecord), kGlobalRecordSize);
  FormEnd end;
  do {
    DeclareGlobalForm();
    ReadGets();
    SetHintProc(nullptr);
    end = AskSave(4);
  } while (end == FormEnd::Resume);
  if (end == FormEnd::Save) platform::REPLACE();
  platform::USE("");
  ClearHelpKey();
  RestoreScreen();
}
