#include "app/startup.h"

#include "app/app_state.h"
#include "app/control_tables.h"
#include "app/title_line.h"
#include "dialogs/box_settings.h"
#include "dialogs/help_system.h"
#include "forms/read_gets.h"
#include "platform/help/help_context.h"
#include "platform/storage/dbf_engine.h"
#include "platform/storage/dos_files.h"
#include "screen/colors.h"
#include "screen/console_ops.h"
#include "screen/mouse_pointer.h"

namespace app {

namespace {
// The version of the control data, when a table of it exists; no table is no error.
void ReadVersion() {
  if (!platform::FileExists(kVerTable)) return;
  AppState& app = App();
  platform::USE(kVerTable, BufferOf(app.VersionRecord), kVersionRecordSize);
  app.ProgramVersion = app.VersionRecord.NUM;
  platform::USE("");
}
}  // namespace

void StartUp() {
  ReadVersion();
  ShowTitleLine();
  screen::SetColors(4, 15, 4, 15);
  screen::Say(21, 25, "-- Loading...                        ");
  // The initialisation windows are drawn white on red.
  screen::SetColors(15, 4, 15, 4);
  // The mouse stays inert until the menu is up.
  screen::SetMouseEnabled(false);

  // A value out of range is refused without the range message; Esc ends a form.
  forms::SetRangeMessageOff();
  forms::SetEscapeOn();

  // Buttons white on red, the selected one yellow on green; boxes white on red.
  dialogs::SetButtonColors(15, 4, 14, 2);
  dialogs::SetMessageColors(15, 4, 15, 4);

  PrepareDoor();
}

void PrepareDoor() {
  PrepareDirectories();
  RemoveLeftovers();

  // F1 shows the help of the field under the cursor, Alt-F1 edits it, Shift-F1 lists.
  dialogs::Set_Help_To("HELP\\_VELDCON", 59, 104, 84);
  platform::Set_Help_On();

  CreateControlTables();
}

}  // namespace app
