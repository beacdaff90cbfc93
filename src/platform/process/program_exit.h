// process/ stands in for what DOS did when a program ended: the exit procedures that run
// on every way out, the exit code, and the raise of a fault into the error reporter.
//
// Ending the program. EndProgram unwinds to main (or to a test) with the exit code, so the
// exit procedures run and the terminal is given back on every way out.
#pragma once

namespace platform {

struct ProgramExit {
  int Code;        // the process exit code, 0..255
  int Signal = 0;  // the signal that ended the program, to be taken again at the very end
};

[[noreturn]] void EndProgram(int code);

// Ends the process by the default action of `sig`, as if it had never been caught, so that
// whoever started the program learns which signal ended it (a shell shows 128 + sig).
// Returns only when that action does not end the process.
void EndBySignal(int sig);

// A long piece of work that waits for nothing (a file copy) polls between its steps
// whether the program is to end: the console installs the poll, which ends the program
// (raises ProgramExit) when a signal that ends it has come, as its next wait for input
// would. Without a poll installed, PollForEnd does nothing.
using EndPoll = void (*)();
void SetEndPoll(EndPoll poll);
void PollForEnd();

// Exit procedures run once each, last added first, by RunExitProcs (main calls it on every
// way out; tests call it to end a scenario). Adding the same procedure twice adds it once.
using ExitProc = void (*)();
void AddExitProc(ExitProc proc);
void RunExitProcs();
void ForgetExitProcs();

}  // namespace platform
