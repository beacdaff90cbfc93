// Signals while the program has the terminal. The handlers of the signals that end, stop
// or resize the program only note them and wake the wait; the console acts on them at its
// next KeyReady or Delay, so nothing the program is writing (a table record) is cut off.
// A crash signal gives the terminal back at once and then takes its default action.
#pragma once

#include <termios.h>

#include <string>

namespace platform {

struct PendingSignals {
  int End = 0;            // the first of SIGINT, SIGTERM, SIGHUP that came, or 0
  bool Stop = false;      // SIGTSTP from outside
  bool Continue = false;  // SIGCONT
  bool Resize = false;    // SIGWINCH
};

// Installs the handlers. On a crash, `restore` is written to `out_fd` and `modes` set
// again on `modes_fd`.
void InstallTerminalSignals(int out_fd, int modes_fd, const std::string& restore,
                            const termios& modes);
// Puts back the handlers that were in place before.
void RemoveTerminalSignals();
// Readable when a signal has come since the last TakeSignals; -1 when not installed.
int SignalWakeFd();
PendingSignals TakeSignals();
// Stops the process as SIGTSTP would have; returns once it is continued.
void StopProcess();

}  // namespace platform
