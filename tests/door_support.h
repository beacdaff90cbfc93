// A door directory in trouble: helpers shared by the tests of faults in the door directory.
#pragma once

#include <string>
#include <vector>

#include "platform/console/headless_console.h"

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
