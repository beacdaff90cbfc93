// The input layer's start and end.
#pragma once

namespace screen {

// Resets the mouse driver (when enabled) and clears zones, events and the key state.
void StartInput();
// Clears the mouse zones, so the driver never keeps the system's event routine.
void EndInput();

}  // namespace screen
