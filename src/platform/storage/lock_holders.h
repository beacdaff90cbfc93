// Who holds a lock. Any process that may open a file (or a directory) may flock it, so a
// copy refused a lock asks the kernel's own table of locks (/proc/locks) which process
// holds it, and reads that process's user; the process id a holder writes into the door's
// lock file is only a fallback where that table cannot be read.
#pragma once

#include <sys/types.h>

#include <string>

namespace platform {

inline constexpr uid_t kUnknownUser = static_cast<uid_t>(-1);

struct LockHolder {
  long Pid = 0;               // 0 when not known
  uid_t User = kUnknownUser;  // the holder's effective user, when it can be read
  bool Exclusive = false;     // the holder's lock is exclusive (a writer), not shared
};

// The process holding a flock on the file or directory open as `fd`, from the kernel's
// table of locks; Pid 0 when none is listed (or the table cannot be read).
LockHolder HolderOfLock(int fd);
// The effective user of process `pid`; kUnknownUser when it cannot be read.
uid_t UserOfProcess(long pid);
// "process 4242", with " (user bob)" when its user is known and not the one this process
// works as; "another process" for a holder not known.
std::string HolderText(const LockHolder& holder);

}  // namespace platform
