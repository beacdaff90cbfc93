// The setup application's program-wide state.
#pragma once

#include "app/control_records.h"

struct AppState {
  double ProgramVersion = 0;  // NUM of the version table; 0 until it has been read
  bool QuitRequested = false;
  bool FormDone = false;  // set by the save prompt to end a settings screen's loop

  // The record buffers of the control tables.
  VersionRec VersionRecord;
  GlobalRec GlobalRecord;
  FieldRec FieldRecord;
};

AppState& App();
void ResetAppState();
