// The program's arguments. Without any it starts the screens in the door's directory;
// asked for its usage or version it answers instead of starting; anything it does not know
// is refused before the directory or the terminal is touched.
#pragma once

#include <string>

struct CommandLine {
  enum class Action {
    Start,    // run the screens
    Usage,    // print the usage text (--help, -h, /?)
    Version,  // print the version (--version)
    Refused,  // an argument the program does not know: Refusal says which
  };
  Action What = Action::Start;
  bool NoMouse = false;  // --no-mouse: mouse reporting is never switched on
  std::string Refusal;
};

// Reads the arguments. The first of --help and --version wins over everything after it.
CommandLine ParseCommandLine(int argc, const char* const* argv);

// Prints what an answer other than Start asks for: the usage or the version on standard
// output, a refusal with a short usage on standard error. `shippedHelp` is the host path of
// the shipped help texts, or "". Returns the exit code: 0, 2 for a refusal, 1 when the
// answer could not be written (a full disk, a closed pipe).
int AnswerCommandLine(const CommandLine& line, const std::string& shippedHelp);
