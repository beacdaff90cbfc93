// Directory tests for names given as the program writes them, with a final backslash.
#pragma once

#include <string>

namespace menu {

// True when the name without its final backslash exists at all ("HELP\" asks for "HELP"),
// so a plain file of that name counts as an existing directory. False for any error.
bool DirExists(const std::string& path);
// Creates the directory named by `path` without its final backslash. The outcome is not
// checked: a directory that could not be made shows up when a file in it is used.
void MakeDir(const std::string& path);

}  // namespace menu
