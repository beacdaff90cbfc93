#include "app/command_line.h"

#include <errno.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string_view>

#include "app/command_output.h"
#include "app/exit_statuses.h"
#include "app/nearest_word.h"
#include "app/settings_usage.h"
#include "app/wait_option.h"
#include "platform/storage/dos_files.h"

namespace app {

namespace {

// Printed after a refusal on standard error and also as the head of the full usage on standard
// output.
const char* const kShortUsage =
    "Usage: veldconf [-C DIR] [--mouse | --no-mouse] [--wait[=SECONDS]]\n"
    "       veldconf [-C DIR] show [--json] | get KEY | check\n"
    "       veldconf [-C DIR] set [-vn] [--exit-code] [--wait[=SECONDS]] KEY=VALUE...\n"
    "       veldconf [-C DIR] set [OPTION]... --from FILE | --check --from FILE\n"
    "       veldconf --help | --version | COMMAND --help\n";

// The usage text is short: what the program is, its options and commands. The keys of the
// screens, the environment and the exit statuses are in veldconf(1); each command's options,
// the setting keys and the statuses a script reads, in `veldconf set --help`.
const char* const kUsageBody =
    "\n"
    "VELDCONF sets up the VELDMARK registration door for TBBS. Run it without\n"
    "arguments in the door's directory, in a terminal of at least 80x24: F1 shows\n"
    "help in the screens, Esc ends one. It keeps the settings in CTL/_VER.DBF,\n"
    "CTL/_GSET.DBF and CTL/_FSET.DBF there, the help texts in HELP/_VELDCON.HLP; a\n"
    "door without help texts gets a copy of the shipped ones:\n";

const char* const kOptionsUsage =
    "\n"
    "Options:\n"
    "  -C DIR         act on the door in DIR, as if started there\n"
    "  --no-mouse     never switch mouse reporting on (the default under GNU screen)\n"
    "  --mouse        switch mouse reporting on under GNU screen too\n"
    "  --wait[=SECONDS]  wait for another copy to leave the door, instead of ending\n"
    "                 with 33 at once\n"
    "  --             end of the options\n"
    "  -h, --help     print this text and exit\n"
    "  --version      print the version and licence and exit\n";

const char* const kUsageEnd =
    "\n"
    "The keys of the screens, the environment and the exit statuses: veldconf(1).\n";

// The version is joined in by literal concatenation, so VELDCONF_VERSION must be defined as a
// quoted string.
const char* const kVersion = "veldconf " VELDCONF_VERSION
                             "\n"
                             "Copyright (C) 2026 The VELDCONF developers.\n"
                             "License MIT: <https://opensource.org/licenses/MIT>.\n"
                             "This is free software: you are free to change and redistribute it.\n"
                             "There is NO WARRANTY, to the extent permitted by law.\n";

// Matches the whole argument, so "--wait=5" is not "--wait". The null test comes first because a
// string_view cannot be compared with a null pointer.
bool Is(const char* argument, std::string_view option) {
  return argument != nullptr && option == argument;
}

// What a mistyped option or command was likely meant to be, to follow its refusal:
// "; did you mean 'set'?", or "".
std::string Suggestion(const char* argument) {
  static const std::vector<std::string> kLongOptions = {"--no-mouse", "--mouse", "--wait", "--help",
                                                        "--version"};
  std::string_view word = argument;
  std::string nearest;
  if (word.starts_with("--")) {
    nearest = NearestWord(word.substr(0, word.find('=')), kLongOptions);
  } else if (!word.starts_with("-")) {
    nearest = NearestWord(word, SettingsCommandNames());
    if (!nearest.empty()) return "; did you mean the command '" + nearest + "'?";
  }
  return nearest.empty() ? "" : "; did you mean '" + nearest + "'?";
}

std::string RefusalOf(const char* argument) {
  if (argument[0] == '-' && argument[1] != '\0')
    return std::string("unrecognized option '") + argument + "'" + Suggestion(argument);
  if (IsSettingsCommand(argument))
    return std::string("the command '") + argument + "' must come first (after -C DIR)";
  return std::string("unrecognized argument '") + argument + "'" + Suggestion(argument);
}

// -C DIR: an empty DIR leaves the directory as it is, as `git -C ''` does.
void AddDirectory(CommandLine& line, const char* directory) {
  if (directory != nullptr && directory[0] != '\0') line.Directories.push_back(directory);
}

// The first refusal is the one told.
void Refuse(CommandLine& line, const std::string& why) {
  if (line.What == CommandLine::Action::Refused) return;
  line.What = CommandLine::Action::Refused;
  line.Refusal = why;
}

// The screens' options, from argument `first` on; -C may stand among them. The first of
// --help and --version answers, unless an argument before it was refused.
void ReadScreenOptions(int argc, const char* const* argv, int first, CommandLine& line) {
  bool optionsEnded = false;
  for (int i = first; i < argc; ++i) {
    const char* argument = argv[i] != nullptr ? argv[i] : "";
    bool refused = line.What == CommandLine::Action::Refused;
    std::string wrong;
    if (optionsEnded) {
      Refuse(line, RefusalOf(argument));
    } else if (Is(argument, "--")) {
      optionsEnded = true;
    } else if (Is(argument, "--help") || Is(argument, "-h") || Is(argument, "/?")) {
      if (!refused) line.What = CommandLine::Action::Usage;
      return;
    } else if (Is(argument, "--version")) {
      if (!refused) line.What = CommandLine::Action::Version;
      return;
    } else if (Is(argument, "--no-mouse") || Is(argument, "--mouse")) {
      line.Mouse = Is(argument, "--mouse");
    } else if (Is(argument, "-C")) {
      if (i + 1 == argc) Refuse(line, "option '-C' needs a directory");
      if (i + 1 < argc) AddDirectory(line, argv[++i]);
    } else if (ReadWaitOption(argument, line.WaitSeconds, wrong)) {
      if (!wrong.empty()) Refuse(line, wrong);
    } else {
      Refuse(line, RefusalOf(argument));
    }
  }
}

}  // namespace

int EnterDirectories(const std::vector<std::string>& directories, platform::DoorOpening& door) {
  door = platform::OpenDoor(directories);
  if (door.Opened) return kExitDone;
  std::fprintf(stderr, "veldconf: cannot change to directory '%s': %s\n", door.Failing.c_str(),
               std::strerror(door.Errno));
  // A directory that is not there is a path DOS would not find, not a file.
  return door.Errno == ENOENT ? 3 : platform::DosErrorFor(door.Errno, 3);
}

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  int i = 1;
  // The -C options that may stand before a command, and a "--" after them.
  for (; i < argc && Is(argv[i], "-C"); i += 2) {
    if (i + 1 == argc) {
      Refuse(line, "option '-C' needs a directory");
      return line;
    }
    AddDirectory(line, argv[i + 1]);
  }
  int command = i < argc && Is(argv[i], "--") ? i + 1 : i;
  if (command < argc && argv[command] != nullptr && IsSettingsCommand(argv[command])) {
    line.What = CommandLine::Action::Settings;
    line.Words.assign(argv + command, argv + argc);
    return line;
  }
  ReadScreenOptions(argc, argv, i, line);
  return line;
}

int AnswerCommandLine(const CommandLine& line, const std::string& shippedHelp) {
  switch (line.What) {
    case CommandLine::Action::Start:
    case CommandLine::Action::Settings:
      return kExitDone;
    case CommandLine::Action::Refused:
      std::fprintf(stderr, "veldconf: %s\n%sTry 'veldconf --help' for more information.\n",
                   line.Refusal.c_str(), kShortUsage);
      return kExitUsage;
    case CommandLine::Action::Version:
      std::fputs(kVersion, stdout);
      return FinishOutput();
    case CommandLine::Action::Usage:
      std::fputs(kShortUsage, stdout);
      std::fputs(kUsageBody, stdout);
      std::printf("  %s\n", shippedHelp.empty() ? "(none was found beside this program)"
                                                : shippedHelp.c_str());
      std::fputs(kOptionsUsage, stdout);
      std::fputs(kSettingsCommandsUsage, stdout);
      std::fputs(kUsageEnd, stdout);
      return FinishOutput();
  }
  return kExitDone;
}

}  // namespace app
