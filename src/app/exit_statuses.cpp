/*
 * Keeps the statuses that are not error numbers in one list, and builds the exit-status part of
 * the usage text from it, so a status added to the list shows up there without further work. The
 * result of asking for the door lock is turned into a status separately, from the same constants.
 */
#include "app/exit_statuses.h"

#include "errors/errors.h"
#include "platform/storage/dos_files.h"

namespace app {

const std::vector<ExitStatus>& OwnExitStatuses() {
  // Built on the first call and kept, so the returned reference stays valid. ExitStatusUsage
  // prints the entries in the order they stand here.
  static const std::vector<ExitStatus> statuses = {
      {kExitDone, "done: a confirmed exit, or a command that did its work"},
      {platform::kDoorBusyExitCode, "another copy edits the door (error 33, File lock violation)"},
      {kExitUsage, "usage: a command, option or argument that is not known"},
      {kExitRefused, "refused: a value, a pair, a settings file, or a value a table holds"},
      {kExitNoScreens, "the screens cannot start: no terminal, too small, unknown type"},
      {kExitOutputFailed, "the output cannot be written (a full disk, a closed pipe)"},
      {kExitChanged, "set --exit-code: something was changed (with -n: would be)"},
  };
  return statuses;
}

std::string ExitStatusUsage() {
  std::string text = "Exit status:\n";
  auto line = [&text](const std::string& code, const std::string& meaning) {
    // Pads the code to 8 characters, so meanings line up: "0" gets seven spaces and "128+n" three.
    // A longer code still gets one.
    text += "  " + code + std::string(code.size() < 8 ? 8 - code.size() : 1, ' ') + meaning + "\n";
  };
  for (const ExitStatus& status : OwnExitStatuses())
    line(std::to_string(status.Code), status.Meaning);
  line("1-254", "any other: the number of the error that stopped it, as its report says");
  line(std::to_string(errors::kErrorBeyondExitCodes),
       "an error numbered above 254, which its report names");
  line("128+n", "ended by signal n");
  return text;
}

int DoorLockExitStatus(const platform::DoorLockOutcome& lock) {
  switch (lock.Result) {
    case platform::DoorLockResult::Taken:
    case platform::DoorLockResult::NotLockable:
      return kExitDone;
    case platform::DoorLockResult::Busy:
      return platform::kDoorBusyExitCode;
    // Leaves the switch for the return below it, where a result without a case of its own would
    // end up too.
    case platform::DoorLockResult::Failed:
      break;
  }
  // The lock file could not be made or opened: a file access DOS would have refused.
  return platform::DosErrorFor(lock.Errno, kFileAccessDenied);
}

}  // namespace app
