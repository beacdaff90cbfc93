// The names of the settings commands (show, get, set, check) and what their usage texts
// say: what the command line needs to know of them before any of them runs.
#pragma once

#include <string_view>

// The commands' part of the usage text of `veldconf --help`.
extern const char* const kSettingsCommandsUsage;

// True when `word` names a settings command.
bool IsSettingsCommand(const char* word);
// The usage text of `veldconf NAME --help`; nullptr when `name` names no settings command.
const char* SettingsCommandUsage(std::string_view name);
