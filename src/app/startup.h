// What a start does before the main menu: the title, the door's folders, tables and help.
#pragma once

namespace app {

// The start-up sequence: version, title line, loading notice, service settings, first-run
// creation of directories and tables, help.
void StartUp();
// What every start does in the door's directory: HELP\ and CTL\ made and the help files
// moved into HELP\, the help file opened, and every missing control table created with its
// default contents. StartUp runs it; so does a settings command that writes.
void PrepareDoor();

}  // namespace app
