// The question put before the program ends from the main menu.
#pragma once

// Asks "Are you sure you want to exit?" with YES and NO; true for YES.
bool ConfirmExit();
