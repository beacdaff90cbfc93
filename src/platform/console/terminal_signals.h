// Signals while the program has the terminal. Every signal whose default action ends the
// process gives the terminal back first and then ends it as that default action would:
//  - those that end it without a core dump (SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGUSR1...)
//    are only noted (a wait for input or a Delay wakes for them), and the console ends
//    the program at its next KeyReady, WaitForInput or Delay, or at the next step of a
//    file copy (PollForEnd), so nothing the program is writing (a table record) is cut
//    off; main takes the signal again once the terminal is back (EndBySignal);
//  - those that dump a core (a crash, SIGQUIT, SIGXCPU, SIGXFSZ...) give the terminal back
//    at once, inside the handler, and then take their default action.
// The handlers of the stop, continue and resize signals only note them. A signal that was
// ignored when the program started stays ignored, as nohup and its kind expect.
#pragma once

#include <termios.h>

#include <string>

namespace platform {

struct PendingSignals {
  int End = 0;            // the first signal that ends the program, or 0
  bool Stop = false;      // SIGTSTP from outside
  bool Continue = false;  // SIGCONT
  bool Resize = false;    // SIGWINCH
};

// Installs the handlers. While the terminal is taken, a signal that dumps a core first
// writes `restore` to `out_fd` (nothing when it is empty) and sets `modes` again on
// `modes_fd`, the terminal's input.
void InstallTerminalSignals(int out_fd, int modes_fd, const std::string& restore,
                            const termios& modes);
// What a signal that dumps a core writes from now on, in place of InstallTerminalSignals's
// `restore`.
void SetTerminalRestore(const std::string& restore);
// Replies to a terminal query are due until the monotonic millisecond `until` (0: none
// are, any more): a signal that dumps a core reads them first, until the primary device
// attributes or `until`, so that they are not typed into the shell once the terminal is
// back.
void NoteAnswersDue(long long until);
// Puts back the handlers that were in place before.
void RemoveTerminalSignals();
// Whether the program has the terminal now (raw modes, full screen): only then is there
// anything for a dumping signal to give back.
void NoteTerminalTaken(bool taken);
// Readable when a signal has come since the last TakeSignals; -1 when not installed.
int SignalWakeFd();
PendingSignals TakeSignals();
// Stops the process as SIGTSTP would have; returns once it is continued.
void StopProcess();

}  // namespace platform
