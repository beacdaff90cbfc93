// The setup application's program-wide state.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "app/control_records.h"

namespace app {

struct AppState {
  double ProgramVersion = 0;  // NUM of the version table; 0 until it has been read
  bool QuitRequested = false;
  std::string ShippedHelp;  // host path of the help texts shipped with the program, or ""

  // The record buffers of the control tables.
  VersionRec VersionRecord;
  GlobalRec GlobalRecord;
  FieldRec FieldRecord;

  // The Field Settings screen's copies of the eleven questionnaire rows: label, shown,
  // and minimum length (rows 6 to 10); the yes/no requirement of the other rows.
  std::array<FieldRec, 11> FieldRows;
  std::array<bool, 11> RequiredYes{};

  // The columns of CTL\_GSET.DBF and CTL\_FSET.DBF as they were when last opened: a column
  // narrower than the program's field narrows the field's range (see column_room.h). Empty
  // for a table not read yet, as for one the program makes.
  std::vector<platform::FieldDef> GlobalColumns;
  std::vector<platform::FieldDef> FieldColumns;
};

AppState& App();
void ResetAppState();

}  // namespace app
