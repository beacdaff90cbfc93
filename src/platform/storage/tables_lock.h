// Reads of the door's tables against the saves of more than one of them. A save of both
// settings tables renames one table and then the other: a reader in between would see the
// new global settings beside the old questionnaire, settings that never were. So a copy
// that only reads takes a shared flock on ".veldconf.tables.lock" in the door directory
// for the time of its reads, and a save of several tables takes it exclusive for the time
// of its writes. The door lock is another file: a reader never waits for a copy that edits
// the door, only for the moment in which that copy saves. Whoever may read the lock file
// may lock it as well (it is made 0600, see lock_files.h, but an old one may be anyone's),
// so the lock is never waited on without a limit: a process holding it longer than a save
// takes is named, and the command ends.
#pragma once

#include <string>

#include "platform/storage/lock_holders.h"

namespace platform {

inline constexpr const char* kTablesLockFile = ".veldconf.tables.lock";

enum class TablesLockResult {
  Held,         // taken (or held already by this process)
  NoFile,       // no lock file, and none may be made (a reader never makes one, nor can a
                // save in a door that refuses new files): nothing to wait for
  NotLockable,  // the door's file system keeps no locks: the reads or saves go unlocked
  Failed,       // the lock file cannot be opened or locked: Errno, or kNotOwnLockFile
  Busy,         // held the other way for longer than the wait allowed: Holder says by whom
};

struct TablesLockOutcome {
  TablesLockResult Result = TablesLockResult::Failed;
  int Errno = 0;          // the host's reason, for NotLockable and Failed
  LockHolder Holder;      // for Busy
  int WaitedSeconds = 0;  // for Busy: how long it was waited for
};

// How long a command waits for the tables' lock when it was given no wait of its own: a
// save holds it for a moment, so a hold this long is no save.
inline constexpr int kTablesWaitSeconds = 5;

// Takes the lock, waiting while a copy holding it the other way has it, up to `seconds`
// (a negative number: for ever): shared for reads, or, for `saving`, exclusive (the lock
// file made when missing). A saver holds the door lock already, so no two savers ever
// wait on each other.
TablesLockOutcome LockTables(bool saving, int seconds = kTablesWaitSeconds);
// Lets the lock go; nothing when it is not held.
void UnlockTables();
// True while this process holds the lock.
bool TablesLockHeld();
// What to tell the sysop when the lock is not Held: why the command ends (Failed, Busy) or
// that the reads go on unlocked (NotLockable); "" for NoFile. Lines for stderr.
std::string TablesLockMessage(const TablesLockOutcome& outcome);

}  // namespace platform
