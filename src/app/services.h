// The services under the application, started in order before any of its own code runs,
// and stopped by the exit procedures on every way out.
#pragma once

namespace app {

// Needs an installed console. Starts the error reporter, the screen, and every other layer;
// resets each layer's state first, so tests call it to begin from a clean program.
void StartServices();

}  // namespace app
