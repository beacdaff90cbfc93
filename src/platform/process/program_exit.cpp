#include "platform/process/program_exit.h"

#include <algorithm>
#include <vector>

namespace platform {
namespace {
std::vector<ExitProc>& Procs() {
  static std::vector<ExitProc> procs;
  return procs;
}
}  // namespace

void EndProgram(int code) {
  throw ProgramExit{code & 0xFF};
}

void AddExitProc(ExitProc proc) {
  auto& procs = Procs();
  if (std::find(procs.begin(), procs.end(), proc) == procs.end()) procs.push_back(proc);
}

void RunExitProcs() {
  auto& procs = Procs();
  while (!procs.empty()) {
    ExitProc proc = procs.back();
    procs.pop_back();
    proc();
  }
}

void ForgetExitProcs() {
  Procs().clear();
}

}  // namespace platform
