#pragma once

// Asks "Are you sure you want to exit?" with YES and NO; true for YES.
bool ConfirmExit();
