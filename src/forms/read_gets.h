// ReadGets: runs the form made of the GETs of the current level.
#pragma once

namespace forms {

// Shows every GET of the current level, lets the user move between them and edit them,
// checks each value when its field is left and stores it into its variable, and empties
// the level's table before it returns. Returns at once when the level has no GETs. How the
// read ended is left in ExitKey, ReadExitCode and CurrentGet (forms_state.h).
void ReadGets();
// Esc and a right click end a read (EscapeEnabled).
void SetEscapeOn();
// A value out of range is refused without the range message.
void SetRangeMessageOff();

}  // namespace forms
