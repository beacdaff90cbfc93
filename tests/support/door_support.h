// A door directory in trouble: helpers shared by the tests of faults in the door directory.
#pragma once

#include <string>
#include <vector>

#include "platform/console/headless_console.h"
#include "platform/storage/faulty_file_system.h"

// Every name under the current directory, dot files included, with a "/" after each
// directory, sorted: what a run left behind.
std::vector<std::string> Tree();

// The message lines of the fatal report the program left for after its end: the number
// line and the message ("" and "" when there was none).
struct Report {
  std::string Number;
  std::string Message;
};
Report ReportOf(const platform::HeadlessConsole& console);

// The help file a sysop copies into the door directory before a first run.
extern const std::string kHelpText;

// How a test ends a run at a chosen call to the disk: a kill, after which the host still
// holds every write the run made, or a power cut, after which only what was synced is left.
enum class Stop { Kill, PowerCut };
constexpr Stop kStops[] = {Stop::Kill, Stop::PowerCut};
const char* NameOf(Stop stop);
// Ends the process by a real SIGKILL, after the power cut of `files` when `stop` is one.
[[noreturn]] void StopNow(platform::FaultyFileSystem& files, Stop stop);
