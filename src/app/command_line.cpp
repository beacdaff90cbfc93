#include "app/command_line.h"

#include <errno.h>

#include <cstdio>
#include <cstring>
#include <string_view>

#include "app/settings_commands.h"

namespace {

const char* const kShortUsage =
    "Usage: veldconf [--no-mouse]\n"
    "       veldconf show [--json] | get KEY | set KEY=VALUE... | set --from FILE | check\n"
    "       veldconf --help | --version\n";

const char* const kUsageBody =
    "\n"
    "VELDCONF sets up the VELDMARK registration door for TBBS. Run it without arguments\n"
    "in the door's directory, in a terminal of at least 80 columns and 24 rows.\n"
    "\n"
    "Options:\n"
    "  --no-mouse     never switch mouse reporting on, so that the terminal's own\n"
    "                 selection works\n"
    "  -h, --help     print this text and exit\n"
    "  --version      print the version and licence and exit\n"
    "\n"
    "It keeps what it edits in three dBase III tables in that directory:\n"
    "  CTL/_VER.DBF   the version of the control data (1.00)\n"
    "  CTL/_GSET.DBF  the global settings: where USERLOG.BBS is, the privilege level,\n"
    "                 the authorisation field and flag given after registration\n"
    "  CTL/_FSET.DBF  the eleven questionnaire fields: label, shown, required\n"
    "and its help texts in HELP/_VELDCON.HLP. Whatever is missing is created on the\n"
    "first run, and help files found in the directory (_VELDCON.*, _EDITOR.HLP) are\n"
    "moved into HELP/. A door without help texts gets a copy of the shipped ones:\n";

const char* const kUsageTail =
    "\n"
    "Keys:\n"
    "  menu    Up/Down or Left/Right move, 1-3 or Enter choose, Esc goes to Quit\n"
    "  forms   Enter, Tab, Down: next field; Up, Shift-Tab: previous field;\n"
    "          Esc ends the screen and asks whether to save\n"
    "  boxes   Y, N, C or Left/Right/Tab and Enter answer; Esc is No or Cancel\n"
    "  help    F1 shows the help of the field, Alt-F1 edits it, Shift-F1 lists subjects\n"
    "\n"
    "Environment:\n"
    "  TERM       the terminal type, looked up in terminfo\n"
    "  NO_COLOR   when set and not empty, the screens are shown in monochrome\n"
    "  ESCDELAY   milliseconds to wait after Esc for the rest of a key sequence\n"
    "  LANG, LC_ALL, LC_CTYPE  the character set of the terminal (UTF-8 or another)\n"
    "\n"
    "One copy edits a door at a time: another one started there (or a set) says which\n"
    "process holds the door (.veldconf.lock) and ends with 33.\n"
    "\n"
    "Exit code: 0 after a confirmed exit or a finished command, 1 when the screens cannot\n"
    "start (no terminal, too small, unknown type) or output cannot be written, 2 for an\n"
    "argument it does not know or a refused value, 33 when another copy edits the door,\n"
    "else the number of the error that stopped it. See veldconf(1).\n";

const char* const kVersion = "veldconf " VELDCONF_VERSION
                             "\n"
                             "Copyright (C) 2026 The VELDCONF developers.\n"
                             "License MIT: <https://opensource.org/licenses/MIT>.\n"
                             "This is free software: you are free to change and redistribute it.\n"
                             "There is NO WARRANTY, to the extent permitted by law.\n";

bool Is(const char* argument, std::string_view option) {
  return argument != nullptr && option == argument;
}

}  // namespace

int FinishOutput() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  int err = errno;
  std::fprintf(stderr, "veldconf: write error: %s\n", err != 0 ? std::strerror(err) : "failed");
  return 1;
}

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  if (argc >= 2 && argv[1] != nullptr && IsSettingsCommand(argv[1])) {
    line.What = CommandLine::Action::Settings;
    line.Words.assign(argv + 1, argv + argc);
    return line;
  }
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (Is(argument, "--help") || Is(argument, "-h") || Is(argument, "/?")) {
      line.What = CommandLine::Action::Usage;
      return line;
    }
    if (Is(argument, "--version")) {
      line.What = CommandLine::Action::Version;
      return line;
    }
    if (Is(argument, "--no-mouse")) {
      line.NoMouse = true;
      continue;
    }
    if (line.What != CommandLine::Action::Refused) {
      line.What = CommandLine::Action::Refused;
      if (argument == nullptr) argument = "";
      if (argument[0] == '-')
        line.Refusal = std::string("unrecognized option '") + argument + "'";
      else if (IsSettingsCommand(argument))
        line.Refusal = std::string("the command '") + argument + "' must come first";
      else
        line.Refusal = std::string("unrecognized argument '") + argument + "'";
    }
  }
  return line;
}

int AnswerCommandLine(const CommandLine& line, const std::string& shippedHelp) {
  switch (line.What) {
    case CommandLine::Action::Start:
    case CommandLine::Action::Settings:
      return 0;
    case CommandLine::Action::Refused:
      std::fprintf(stderr, "veldconf: %s\n%sTry 'veldconf --help' for more information.\n",
                   line.Refusal.c_str(), kShortUsage);
      return 2;
    case CommandLine::Action::Version:
      std::fputs(kVersion, stdout);
      return FinishOutput();
    case CommandLine::Action::Usage:
      std::fputs(kShortUsage, stdout);
      std::fputs(kUsageBody, stdout);
      std::printf("  %s\n", shippedHelp.empty() ? "(none was found beside this program)"
                                                : shippedHelp.c_str());
      std::fputs(kSettingsCommandsUsage, stdout);
      std::fputs(kUsageTail, stdout);
      return FinishOutput();
  }
  return 0;
}
