// The start of the whole screen layer.
#pragma once

namespace screen {

// Starts the whole screen layer as the program does: the display, then the keyboard and
// mouse (StartInput), each ended by an exit procedure. Needs the error reporter started.
void StartScreenLayer();

}  // namespace screen
