// One writer per door. A copy of the program that may change the door's files (the
// settings screens, a command that sets a value) first takes the door lock: an exclusive
// flock on the file ".veldconf.lock" in the door directory, the current directory. The
// lock is the process's until it ends, however it ends: the kernel lets it go with the
// last descriptor, so a killed copy never leaves the door locked. The holder writes its
// process id into the file, so that a copy finding the door locked can say by whom (the
// kernel's table of locks says it first, with the holder's user: see lock_holders.h). In a
// door that may not be written the file is locked as it is (or, when there is none, the
// directory itself), without a process id. Only a regular file of that one name is locked
// (lock_files.h): a link, a FIFO, a device or a second name of another file is refused. The
// file stays when the holder ends; it is only ever locked and rewritten, never removed,
// since removing it would let two copies lock two different files. Beside the file the
// holder locks the door directory itself and the folders it names (CTL\, HELP\), each
// through whatever links lead to it: a lock file removed by hand while its holder runs, or
// two doors that share a folder through links, still leave one writer.
//
// Take the lock before the first file of the door is read or created (the first run's
// creation of the tables happens under it), and end when it is Busy: a copy that went on
// would save over the other copy's saves. A copy may wait for the lock (LockDoorWaiting),
// as it then reads the door only once the other copy has left it.
#pragma once

#include <string>
#include <vector>

#include "platform/storage/lock_holders.h"

namespace platform {

inline constexpr const char* kDoorLockFile = ".veldconf.lock";
// The exit code of a copy that ends because another copy holds the door: the DOS error
// 33, "File lock violation", which no other failure of the program raises.
inline constexpr int kDoorBusyExitCode = 33;

enum class DoorLockResult {
  Taken,        // this process holds the lock (now, or already)
  Busy,         // another process holds it; Holder tells which, 0 when it is not known
  NotLockable,  // the door's file system has no locks: nothing to lock against, the run
                // goes on unlocked
  Failed,       // the lock file cannot be made or locked for another reason: Errno, or
                // kNotOwnLockFile for a lock file that is no regular file of one name
};

struct DoorLockOutcome {
  DoorLockResult Result = DoorLockResult::Failed;
  // For Busy: the process holding the door (or a folder of it), as the kernel's table of
  // locks names it, else as the holder wrote it into the lock file; 0 when not known.
  long Holder = 0;
  uid_t HolderUser = kUnknownUser;  // that process's user, when it can be read
  int Errno = 0;                    // the host's reason, for NotLockable and Failed
  int WaitedSeconds = 0;            // for Busy: how long LockDoorWaiting waited before it gave up
};

// Takes the door lock without waiting, with the locks of `folders` (host paths of the
// door's folders; those that are no directory yet are passed over). Never raises: the
// caller decides what to do, as nothing of the screen may exist yet (it writes to stderr
// then).
DoorLockOutcome LockDoor(const std::vector<std::string>& folders = {});
// As LockDoor, but while another process holds the door, asks again until it is free or
// `seconds` have passed (a negative number: for ever), the last time at the deadline itself;
// 0 asks once. Busy when the time ran out, with WaitedSeconds set.
DoorLockOutcome LockDoorWaiting(const std::vector<std::string>& folders, int seconds);
// True while this process holds the door lock.
bool DoorLockHeld();
// What to tell the sysop when the lock is not Taken: why the copy ends (Busy, Failed), or
// that it goes on unlocked (NotLockable). The lines, each ending in a line feed, for
// stderr. A busy door is told with how long the copy waited, and how to wait (--wait, which
// the screens and a set both take).
std::string DoorLockMessage(const DoorLockOutcome& outcome);
// Lets the lock go (tests; the program holds it to its end).
void UnlockDoor();

}  // namespace platform
