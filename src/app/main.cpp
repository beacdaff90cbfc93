// VELDCONF: the setup program of the VELDMARK registration door.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/command_line.h"
#include "app/control_tables.h"
#include "app/door_files.h"
#include "app/exit_statuses.h"
#include "app/program.h"
#include "app/services.h"
#include "app/settings_commands.h"
#include "app/shipped_help.h"
#include "errors/error_texts.h"
#include "platform/console/console.h"
#include "platform/console/terminal_console.h"
#include "platform/process/door_owner.h"
#include "platform/process/program_exit.h"
#include "platform/storage/door_handle.h"
#include "platform/storage/door_lock.h"
#include "platform/storage/dos_files.h"
#include "platform/storage/dos_names.h"
#include "platform/storage/staged_file.h"

namespace {
// Root in a door of another user's works as that user from here on, before any file of
// the door is touched; a door that belongs to two users, or a part of which others than
// its owner may write, is refused. False when refused, the reason on stderr.
bool WorkAsDoorOwner(platform::DoorOpening& door) {
  platform::HoldDoorFolders(app::DoorFolders(), door);
  if (!door.Refusal.empty()) {
    std::fputs(door.Refusal.c_str(), stderr);
    return false;
  }
  bool root = geteuid() == 0;
  // What only root may see of the door's files, so that a save as the owner, who cannot,
  // refuses to drop it in silence.
  if (root) {
    std::vector<std::string> files;
    for (const char* name : {app::kVerTable, app::kGsetTable, app::kFsetTable, app::kHelpFile})
      files.push_back(platform::HostPath(name));
    platform::NoteRootsAttributes(files);
  }
  platform::DoorOwnerOutcome owner = platform::BecomeDoorOwner(door.Owned);
  if (owner.Result == platform::DoorOwnerResult::Refused) {
    std::fputs(owner.Message.c_str(), stderr);
    return false;
  }
  // From here on root, or the owner it became, follows no link and enters no folder that
  // another user could have put in its way.
  if (root)
    platform::GuardDoor(owner.Result == platform::DoorOwnerResult::Became ? owner.Owner : 0);
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  // Answered before the terminal is taken over or anything in the directory is touched.
  app::CommandLine line = app::ParseCommandLine(argc, argv);
  bool touchesDoor = line.What == app::CommandLine::Action::Settings ||
                     line.What == app::CommandLine::Action::Start;
  // The door is the directory -C names, whose owner is then the user to work as.
  if (touchesDoor) {
    platform::DoorOpening door;
    if (int entered = app::EnterDirectories(line.Directories, door); entered != app::kExitDone)
      return entered;
    // A door it may not work in is one DOS would deny access to.
    if (!WorkAsDoorOwner(door)) return kFileAccessDenied;
  }
  // Found as the user the program works as: help texts that user may not read are not
  // copied into a door that user owns. The screens want them only for a door without a
  // help file, and the search resolves every folder of the program's path.
  bool wanted =
      line.What != app::CommandLine::Action::Start || !platform::PathExists(app::kHelpFile);
  std::string shippedHelp = wanted ? app::LocateShippedHelp() : "";
  if (!touchesDoor) return app::AnswerCommandLine(line, shippedHelp);
  // The settings commands need no terminal either.
  if (line.What == app::CommandLine::Action::Settings)
    return app::RunSettingsCommand(line.Words, shippedHelp);

  // One copy per door, taken before any file of the door is read or made, once the
  // terminal is known to be usable (so that a start that cannot run leaves the door as it
  // was) and before it is touched: a copy that finds the door locked (or waits for it)
  // leaves the user's screen as it was, and only says who holds the door.
  std::string why;
  platform::DoorLockOutcome lock;
  int lockStatus = app::kExitDone;
  platform::TerminalOptions options;
  options.Mouse = line.Mouse;
  options.BeforeTakingOver = [&] {
    lock = platform::LockDoorWaiting(app::DoorFolders(), line.WaitSeconds);
    lockStatus = app::DoorLockExitStatus(lock);
    return lockStatus == app::kExitDone;
  };
  std::unique_ptr<platform::Console> terminal = platform::OpenTerminal(why, options);
  if (lockStatus != app::kExitDone) {
    std::fputs(platform::DoorLockMessage(lock).c_str(), stderr);
    return lockStatus;
  }
  if (!terminal) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return app::kExitNoScreens;
  }
  platform::InstallConsole(std::move(terminal));
  int code = 0;
  int signal = 0;
  try {
    app::StartServices();
    app::App().ShippedHelp = shippedHelp;
    code = app::RunProgram();
  } catch (const platform::ProgramExit& exit) {
    code = exit.Code;
    signal = exit.Signal;
  }
  platform::RunExitProcs();
  platform::TheConsole().Shutdown();
  // Said once the terminal is back, where it stays to be read: on the screens it would
  // have been wiped at once.
  if (lock.Result == platform::DoorLockResult::NotLockable)
    std::fputs(platform::DoorLockMessage(lock).c_str(), stderr);
  if (signal != 0) platform::EndBySignal(signal);
  return code;
}
