// The program's exit statuses, each with one meaning. A stopping error ends the program with
// its own number, as its report names it (1 to 254; 255 for the toolkit's numbers that no
// exit status can hold), since the screens and the scripts that run the commands read the
// same number. Everything else that ends the program has a status no error number has: a
// usage error, a refused value, screens that cannot start, output that cannot be written,
// and a set that changed something under --exit-code. A door held by another copy ends it
// with 33, the DOS "File lock violation", which is what that is.
#pragma once

#include <string>
#include <vector>

#include "platform/storage/door_lock.h"

namespace app {

inline constexpr int kExitDone = 0;
inline constexpr int kExitUsage = 64;         // an unknown command, option or argument
inline constexpr int kExitRefused = 65;       // a value, a pair or a settings file refused
inline constexpr int kExitNoScreens = 69;     // no terminal, too small, of an unknown type
inline constexpr int kExitOutputFailed = 74;  // standard output could not be written
inline constexpr int kExitChanged = 80;  // set --exit-code: something was (or would be) changed

struct ExitStatus {
  int Code;
  std::string Meaning;  // one line, as --help and veldconf(1) list it
};

// The statuses the program ends with other than a stopping error's number, in increasing
// order: 0, the door busy status and those above.
const std::vector<ExitStatus>& OwnExitStatuses();
// The status of a copy that asked for the door lock: kExitDone when it may go on (the
// lock taken, or a door without locks), 33 while another copy holds the door, else the DOS
// error number of what kept the lock from being taken.
int DoorLockExitStatus(const platform::DoorLockOutcome& lock);
// The exit-status part of the usage text: the table of OwnExitStatuses with the stopping
// errors and the signals between them.
std::string ExitStatusUsage();

}  // namespace app
