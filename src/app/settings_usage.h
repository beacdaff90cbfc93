// The names of the settings commands (show, get, set, check) and what their usage texts
// say: what the command line needs to know of them before any of them runs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app {

// The commands' part of the usage text of `veldconf --help`.
extern const char* const kSettingsCommandsUsage;

// True when `word` names a settings command.
bool IsSettingsCommand(const char* word);
// The names of the settings commands, in the order --help lists them.
std::vector<std::string> SettingsCommandNames();
// The usage text of `veldconf NAME --help`; nullptr when `name` names no settings command.
const char* SettingsCommandUsage(std::string_view name);

}  // namespace app
