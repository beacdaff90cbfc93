// The settings without a screen: `veldconf show`, `get`, `set` and `check` read and change
// the door's tables in the current directory from a script, with the checks and the saves
// of the two settings screens. They need no terminal.
#pragma once

#include <string>
#include <vector>

namespace app {

// Runs the command `words` name: the command, then its arguments. `shippedHelp` is the
// host path of the shipped help texts, or "", for a set that makes the door. Returns the exit
// status: 0 when done, 2 for a usage error or a refused value, otherwise the number of the error
// that stopped it (as the screen program reports it). Messages go to standard error; what the
// command prints, to standard output, only once it has succeeded.
int RunSettingsCommand(const std::vector<std::string>& words, const std::string& shippedHelp);

}  // namespace app
