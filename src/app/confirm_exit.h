// The question put before the program ends from the main menu.
#pragma once

namespace app {

// Asks "Are you sure you want to exit?" with YES and NO; true for YES.
bool ConfirmExit();

}  // namespace app
