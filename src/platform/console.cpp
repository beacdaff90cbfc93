#include "platform/console.h"

#include <cstdlib>
#include <utility>

namespace platform {
namespace {
std::unique_ptr<Console>& Installed() {
  static std::unique_ptr<Console> console;
  return console;
}
}  // namespace

Console& TheConsole() {
  if (!Installed()) std::abort();  // a program bug: nothing may run before a console exists
  return *Installed();
}

void InstallConsole(std::unique_ptr<Console> console) {
  Installed() = std::move(console);
}

bool ConsoleInstalled() {
  return Installed() != nullptr;
}

}  // namespace platform
