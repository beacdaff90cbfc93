// VELDCONF: the setup program of the VELDMARK registration door.
#include <cstdio>
#include <string>

#include "app/command_line.h"
#include "app/program.h"
#include "app/services.h"
#include "platform/console/console.h"
#include "platform/console/terminal_console.h"
#include "platform/process/program_exit.h"
#include "platform/storage/door_lock.h"

int main(int argc, char** argv) {
  if (AnsweredCommandLine(argc, argv)) return 0;  // before the terminal is taken over
  // One copy per door, before any file of it is read or made; a copy that finds the door
  // locked says so on stderr and ends without touching the terminal.
  platform::DoorLockOutcome lock = platform::LockDoor();
  if (lock.Result == platform::DoorLockResult::Busy ||
      lock.Result == platform::DoorLockResult::Failed) {
    std::fputs(platform::DoorLockMessage(lock).c_str(), stderr);
    return lock.Result == platform::DoorLockResult::Busy ? platform::kDoorBusyExitCode : 1;
  }
  std::string why;
  std::unique_ptr<platform::Console> terminal = platform::OpenTerminal(why);
  if (!terminal) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 1;
  }
  platform::InstallConsole(std::move(terminal));
  int code = 0;
  try {
    StartServices();
    code = RunProgram();
  } catch (const platform::ProgramExit& exit) {
    code = exit.Code;
  }
  platform::RunExitProcs();
  platform::TheConsole().Shutdown();
  return code;
}
