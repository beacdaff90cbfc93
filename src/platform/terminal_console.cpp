/*
 * Opens no console: returns null, with the reason in `why`.
 */
#include "platform/terminal_console.h"

namespace platform {

std::unique_ptr<Console> OpenTerminal(std::string& why) {
  why = "veldconf: the terminal backend is not built yet";
  return nullptr;
}

}  // namespace platform
