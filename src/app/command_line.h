// The program's arguments. Without any it starts the screens in the door's directory;
// asked for its usage or version it answers instead of starting; a word that names a
// settings command (show, get, set, check) runs that command without a terminal; anything
// it does not know is refused before the directory or the terminal is touched.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/wait_option.h"
#include "platform/storage/door_handle.h"

namespace app {

struct CommandLine {
  enum class Action {
    Start,     // run the screens
    Usage,     // print the usage text (--help, -h, /?)
    Version,   // print the version (--version)
    Refused,   // an argument the program does not know: Refusal says which
    Settings,  // a settings command: Words holds it and its arguments
  };
  Action What = Action::Start;
  // --mouse (true) or --no-mouse (false), the last given; none: the terminal's default,
  // which is off under GNU screen.
  std::optional<bool> Mouse;
  int WaitSeconds = 0;  // --wait[=SECONDS] for the door lock: 0 not at all, kWaitForever
  std::vector<std::string> Directories;  // -C DIR, in order, each from the one before
  std::string Refusal;
  std::vector<std::string> Words;  // Settings: "set", "priv=20", ...
};

// Reads the arguments. The -C options come first; then a settings command takes everything
// after it as its own. Otherwise the first of --help and --version wins over everything
// after it. "--" ends the options: after it only a settings command may follow.
CommandLine ParseCommandLine(int argc, const char* const* argv);

// Enters the directories of -C in order, as `git -C` does, and holds the door found there
// (door_handle.h; `door` tells what was met on the way). Returns 0, or after a message on
// standard error the exit status of a directory that cannot be entered: the DOS error number
// of its cause (3, Path not found, for one that is not there).
int EnterDirectories(const std::vector<std::string>& directories, platform::DoorOpening& door);

// Prints what an answer other than Start or Settings asks for: the usage (which lists the
// settings commands) or the version on standard
// output, a refusal with a short usage on standard error. `shippedHelp` is the host path of
// the shipped help texts, or "". Returns the exit status: 0, kExitUsage for a refusal,
// kExitOutputFailed when the answer could not be written (a full disk, a closed pipe).
int AnswerCommandLine(const CommandLine& line, const std::string& shippedHelp);

}  // namespace app
