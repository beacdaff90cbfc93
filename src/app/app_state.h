// The setup application's program-wide state.
#pragma once

struct AppState {
  double ProgramVersion = 0;  // NUM of the version table; 0 until it has been read
  bool QuitRequested = false;
  bool FormDone = false;  // set by the save prompt to end a settings screen's loop
};

AppState& App();
void ResetAppState();
