// The control tables and the directories they live in: what a start creates when it is
// missing, with the defaults the door expects.
#pragma once

#include <string>
#include <vector>

#include "app/door_files.h"

namespace app {

// HELP\ and CTL\ as host paths, for the door lock: another door may share either through a
// link, and its copy must then be kept out as a second copy of this door is.
std::vector<std::string> DoorFolders();
// Creates HELP\ and CTL\ when they are missing, and moves the help files found in the
// current directory ("_VELDCON.*", "_EDITOR.HLP") into HELP\, replacing older copies.
void PrepareDirectories();
// Removes the scratch files that a copy killed while saving left in CTL\ and HELP\; only
// while this process holds the door lock, so that no other copy is saving there.
void RemoveLeftovers();
// Creates each missing control table with its default contents; existing tables are left
// as they are, whatever they hold.
void CreateControlTables();

// The empty tables, each with its fields.
void CreateVerTable();
void CreateGsetTable();
void CreateFsetTable();
// Appends the eleven default questionnaire rows to the new CTL\_FSET.DBF.
void WriteDefaultFields();
// The values a table made now holds, into App() as opening it would leave them, without a
// file: the global record, or the questionnaire rows in FieldRows and RequiredYes.
void LoadDefaultGlobalRecord();
void LoadDefaultFieldRows();

}  // namespace app
