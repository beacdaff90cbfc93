// The program's arguments. Without any it starts the screens in the door's directory;
// asked for its usage or version it answers instead of starting; a first word that names a
// settings command (show, get, set, check) runs that command without a terminal; anything
// it does not know is refused before the directory or the terminal is touched.
#pragma once

#include <string>
#include <vector>

struct CommandLine {
  enum class Action {
    Start,     // run the screens
    Usage,     // print the usage text (--help, -h, /?)
    Version,   // print the version (--version)
    Refused,   // an argument the program does not know: Refusal says which
    Settings,  // a settings command: Words holds it and its arguments
  };
  Action What = Action::Start;
  bool NoMouse = false;  // --no-mouse: mouse reporting is never switched on
  std::string Refusal;
  std::vector<std::string> Words;  // Settings: "set", "priv=20", ...
};

// Reads the arguments. A settings command must be the first argument; everything after it
// is its own. Otherwise the first of --help and --version wins over everything after it.
CommandLine ParseCommandLine(int argc, const char* const* argv);

// Prints what an answer other than Start or Settings asks for: the usage (which lists the
// settings commands) or the version on standard
// output, a refusal with a short usage on standard error. `shippedHelp` is the host path of
// the shipped help texts, or "". Returns the exit code: 0, 2 for a refusal, 1 when the
// answer could not be written (a full disk, a closed pipe).
int AnswerCommandLine(const CommandLine& line, const std::string& shippedHelp);

// 0 when everything written to standard output reached it; else says why on standard
// error and returns 1, as the GNU tools do for `--version > /dev/full`.
int FinishOutput();
