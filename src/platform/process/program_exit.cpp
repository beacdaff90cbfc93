/*
 * Ends the program by exception or signal, and keeps the exit procedures and poll that other code
 * registers.
 */
#include "platform/process/program_exit.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <vector>

namespace platform {
namespace {
std::vector<ExitProc>& Procs() {
  static std::vector<ExitProc> procs;
  return procs;
}

// The console's poll for a signal that ends the program; null while there is none.
EndPoll endPoll = nullptr;
}  // namespace

void EndProgram(int code) {
  // Only the low byte is kept: 256 becomes 0, -1 becomes 255.
  throw ProgramExit{code & 0xFF};
}

void EndBySignal(int sig) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  // While blocked, the signal would stay pending and raise would return.
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(sig);
}

void SetEndPoll(EndPoll poll) {
  endPoll = poll;
}

void PollForEnd() {
  if (endPoll != nullptr) endPoll();
}

void AddExitProc(ExitProc proc) {
  auto& procs = Procs();
  if (std::find(procs.begin(), procs.end(), proc) == procs.end()) procs.push_back(proc);
}

void RunExitProcs() {
  auto& procs = Procs();
  while (!procs.empty()) {
    ExitProc proc = procs.back();
    // Removed before it runs, so one that throws is not repeated by a later call; one added
    // meanwhile runs next.
    procs.pop_back();
    proc();
  }
}

void ForgetExitProcs() {
  Procs().clear();
}

}  // namespace platform
