#include "app/command_line.h"

#include <cstdio>
#include <string_view>

#include "app/settings_commands.h"

namespace {

// Where `cmake --install` puts the shipped help texts.
#ifndef VELDCONF_DATADIR
#define VELDCONF_DATADIR "share/veldconf"
#endif

const char* const kUsage =
    "Usage: veldconf [--help | --version]\n"
    "\n"
    "VELDCONF sets up the VELDMARK registration door for TBBS. Run it without arguments\n"
    "in the door's directory, in a terminal of at least 80 columns and 25 rows.\n"
    "\n"
    "It keeps what it edits in three dBase III tables in that directory:\n"
    "  CTL/_VER.DBF   the version of the control data (1.00)\n"
    "  CTL/_GSET.DBF  the global settings: where USERLOG.BBS is, the privilege level,\n"
    "                 the authorisation field and flag given after registration\n"
    "  CTL/_FSET.DBF  the eleven questionnaire fields: label, shown, required\n"
    "and its help texts in HELP/_VELDCON.HLP. Whatever is missing is created on the\n"
    "first run, and help files found in the directory (_VELDCON.*, _EDITOR.HLP) are\n"
    "moved into HELP/. The help texts shipped with the program are\n"
    "  " VELDCONF_DATADIR
    "/_VELDCON.HLP\n"
    "copy that file into the door's directory before the first run.\n"
    "\n"
    "Keys:\n"
    "  menu    Up/Down or Left/Right move, 1-3 or Enter choose, Esc goes to Quit\n"
    "  forms   Enter, Tab, Down: next field; Up, Shift-Tab: previous field;\n"
    "          Esc ends the screen and asks whether to save\n"
    "  boxes   Y, N, C or Left/Right/Tab and Enter answer; Esc is No or Cancel\n"
    "  help    F1 shows the help of the field, Alt-F1 edits it, Shift-F1 lists subjects\n"
    "\n"
    "Exit code: 0 after a confirmed exit, else the number of the error that stopped it.\n";

bool Is(const char* argument, std::string_view option) {
  return argument != nullptr && option == argument;
}

}  // namespace

bool AnsweredCommandLine(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    if (Is(argv[i], "--help") || Is(argv[i], "-h") || Is(argv[i], "/?")) {
      std::fputs(kUsage, stdout);
      std::fputs(kSettingsCommandsUsage, stdout);
      return true;
    }
    if (Is(argv[i], "--version")) {
      std::printf("veldconf %s\n", VELDCONF_VERSION);
      return true;
    }
  }
  return false;
}
