// The names of the door's files and folders, as the program and the door spell them (DOS
// names, relative to the door's directory): the three control tables in CTL\ and the help
// file in HELP\.
#pragma once

namespace app {

inline constexpr const char* kVerTable = "CTL\\_VER.DBF";
inline constexpr const char* kGsetTable = "CTL\\_GSET.DBF";
inline constexpr const char* kFsetTable = "CTL\\_FSET.DBF";
inline constexpr const char* kHelpDir = "HELP\\";
inline constexpr const char* kHelpFile = "HELP\\_VELDCON.HLP";
inline constexpr const char* kCtlDir = "CTL\\";

}  // namespace app
