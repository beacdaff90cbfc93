// VELDCONF: the setup program of the VELDMARK registration door.
#include <cstdio>
#include <string>

#include "app/command_line.h"
#include "app/program.h"
#include "app/services.h"
#include "app/settings_commands.h"
#include "platform/console/console.h"
#include "platform/process/program_exit.h"
#include "platform/console/terminal_console.h"

int main(int argc, char** argv) {
  // Both before the terminal is taken over: the settings commands need none.
  if (IsSettingsCommand(argc, argv)) return RunSettingsCommand(argc, argv);
  if (AnsweredCommandLine(argc, argv)) return 0;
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
