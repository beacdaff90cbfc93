// The built program run as a real process, without a terminal, in the current directory.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct ProgramRun {
  int Code = -1;  // the exit status; -1 when it did not exit (a signal)
  std::string Out;
  std::string Err;
};

// Runs veldconf with `args`, `input` on its standard input, and waits for its end.
ProgramRun RunVeldconf(const std::vector<std::string>& args, const std::string& input = "");
// Runs `body` in a forked child, as a process of its own with its outputs taken as a
// program's are, and waits for its end: the exit status is what `body` returns.
ProgramRun RunInChild(const std::function<int()>& body);
