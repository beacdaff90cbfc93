#include "platform/storage/tables_lock.h"

#include <errno.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>

#include "platform/storage/lock_files.h"

namespace platform {
namespace {

// The descriptor that holds the lock; -1 when this process holds none. Plain POSIX calls,
// as for the door lock: a matter of processes, not of the disk's faults.
int tablesFd = -1;

}  // namespace

TablesLockOutcome LockTables(bool saving) {
  if (tablesFd >= 0) return {TablesLockResult::Held, 0};
  int error = 0;
  int fd = OpenLockFile(kTablesLockFile, saving, error);
  if (fd < 0) {
    // A door where no save took the lock yet has nothing for a reader to wait for; one
    // whose directory refuses a new file keeps its readers out of no lock either, and a
    // save there goes on to meet what refuses it, as it did.
    if (error == ENOENT) return {TablesLockResult::NoFile, 0};
    return {TablesLockResult::Failed, error};
  }
  if (FlockAgainWhenInterrupted(fd, saving ? LOCK_EX : LOCK_SH) != 0) {
    error = errno;
    close(fd);
    return {HasNoLocks(error) ? TablesLockResult::NotLockable : TablesLockResult::Failed, error};
  }
  tablesFd = fd;
  return {TablesLockResult::Held, 0};
}

void UnlockTables() {
  if (tablesFd < 0) return;
  close(tablesFd);
  tablesFd = -1;
}

std::string TablesLockMessage(const TablesLockOutcome& outcome) {
  if (outcome.Result == TablesLockResult::Failed) {
    std::string why = outcome.Errno == kNotOwnLockFile
                          ? "it is not a regular file of the door's own (a link, a device, a "
                            "FIFO, a directory, or a file with a second name)"
                          : std::strerror(outcome.Errno);
    return std::string("veldconf: cannot lock the door's tables (") + kTablesLockFile +
           "): " + why + ".\n";
  }
  if (outcome.Result == TablesLockResult::NotLockable) {
    return std::string("veldconf: the door's file system keeps no locks (") +
           std::strerror(outcome.Errno) + "): a set saving meanwhile may be read half done.\n";
  }
  return "";
}

}  // namespace platform
