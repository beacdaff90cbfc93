// The help texts shipped with the program, and their copy into a door directory that has
// none, so that F1 shows them and Alt-F1 edits the door's own copy.
#pragma once

#include <string>

namespace app {

// The host path of the shipped help file that belongs to this executable: veldconf/ in the
// data folder it was installed with, found from its own folder (../share/veldconf/ for
// bin/ and share/, under any prefix, or a tree moved elsewhere), or share/veldconf/ in the
// build tree the program was built in. "" when there is none, or when this user may not
// read it (said on stderr).
std::string LocateShippedHelp();

// Copies `shippedHelp` into HELP\ when nothing there has the help file's name yet. A door's
// own help, or whatever else stands in its place, is never replaced; a copy that cannot be
// made leaves the door without help, as before, rather than stopping the program.
void InstallShippedHelp(const std::string& shippedHelp);

}  // namespace app
