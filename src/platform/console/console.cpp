/*
 * Holds the process's single console in a function-local static shared by the install and lookup
 * functions, and works out display facts and tick distances.
 */
#include "platform/console/console.h"

#include <cstdlib>
#include <utility>

namespace platform {
namespace {
std::unique_ptr<Console>& Installed() {
  static std::unique_ptr<Console> console;
  return console;
}
}  // namespace

DisplayInfo DisplayFor(bool color, int rows) {
  DisplayInfo info;
  info.VideoMode = color ? 3 : 7;
  info.Adapter = color ? 0x0500 : 0x0501;
  info.StartCursor = color ? kColorCursor : kMonoCursor;
  info.Ega = true;
  info.RowsByte = static_cast<uint8_t>(rows - 1);
  info.AttrUnderCursor = 0x07;
  return info;
}

Console& TheConsole() {
  if (!Installed()) std::abort();  // a program bug: nothing may run before a console exists
  return *Installed();
}

void InstallConsole(std::unique_ptr<Console> console) {
  // Destroys any console installed before, so references to it from TheConsole() dangle.
  Installed() = std::move(console);
}

bool ConsoleInstalled() {
  return Installed() != nullptr;
}

uint32_t TicksUntil(uint32_t now, uint32_t until) {
  uint32_t ahead = (until % kTicksPerDay + kTicksPerDay - now % kTicksPerDay) % kTicksPerDay;
  // From 10 to 5, ahead is 1573035, above 1507497, so 0; from 1573030 to 10 it is 20.
  return ahead > kTicksPerDay - kTicksPerDay / 24 ? 0 : ahead;
}

}  // namespace platform
