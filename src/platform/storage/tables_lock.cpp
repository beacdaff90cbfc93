#include "platform/storage/tables_lock.h"

#include <errno.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/storage/lock_files.h"
#include "platform/storage/unique_fd.h"

namespace platform {
namespace {

// The descriptor that holds the lock; -1 when this process holds none. Plain POSIX calls,
// as for the door lock: a matter of processes, not of the disk's faults.
UniqueFd tablesFd;

TablesLockOutcome Answer(TablesLockResult result, int error = 0) {
  TablesLockOutcome outcome;
  outcome.Result = result;
  outcome.Errno = error;
  return outcome;
}

// Asks for the lock without waiting until it is had or `seconds` have passed (negative:
// for ever). 0, or -1 with errno set (EWOULDBLOCK when the time ran out).
int LockWithin(int fd, int operation, int seconds) {
  // A save holds the lock for milliseconds: ask often at first, then every tenth of a
  // second, as the door lock is asked for.
  constexpr auto kFirstPause = std::chrono::milliseconds(2);
  constexpr auto kLongestPause = std::chrono::milliseconds(100);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  auto pause = kFirstPause;
  for (;;) {
    if (FlockAgainWhenInterrupted(fd, operation | LOCK_NB) == 0) return 0;
    if (errno != EWOULDBLOCK) return -1;
    if (seconds >= 0 && std::chrono::steady_clock::now() + pause > deadline) {
      errno = EWOULDBLOCK;
      return -1;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min<std::chrono::milliseconds>(pause * 2, kLongestPause);
  }
}

}  // namespace

TablesLockOutcome LockTables(bool saving, int seconds) {
  if (tablesFd.Valid()) return Answer(TablesLockResult::Held);
  int error = 0;
  UniqueFd fd(OpenLockFile(kTablesLockFile, saving, error), UniqueFd::Closing::Host);
  if (!fd.Valid()) {
    // A door where no save took the lock yet has nothing for a reader to wait for; one
    // whose directory refuses a new file keeps its readers out of no lock either, and a
    // save there goes on to meet what refuses it, as it did.
    if (error == ENOENT) return Answer(TablesLockResult::NoFile);
    return Answer(TablesLockResult::Failed, error);
  }
  if (LockWithin(fd.Get(), saving ? LOCK_EX : LOCK_SH, seconds) != 0) {
    error = errno;
    TablesLockOutcome outcome =
        Answer(HasNoLocks(error) ? TablesLockResult::NotLockable : TablesLockResult::Failed, error);
    if (error == EWOULDBLOCK) {
      outcome = Answer(TablesLockResult::Busy);
      outcome.Holder = HolderOfLock(fd.Get());
      outcome.WaitedSeconds = seconds;
    }
    return outcome;
  }
  tablesFd = std::move(fd);
  return Answer(TablesLockResult::Held);
}

bool TablesLockHeld() {
  return tablesFd.Valid();
}

void UnlockTables() {
  tablesFd.Close();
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
  if (outcome.Result == TablesLockResult::Busy) {
    const char* how = outcome.Holder.Pid <= 0    ? "held by "
                      : outcome.Holder.Exclusive ? "being saved by "
                                                 : "being read by ";
    return std::string("veldconf: the door's tables (") + kTablesLockFile + ") are " + how +
           HolderText(outcome.Holder) + "; gave up after waiting " +
           std::to_string(outcome.WaitedSeconds) + " seconds.\n";
  }
  if (outcome.Result == TablesLockResult::NotLockable) {
    return std::string("veldconf: the door's file system keeps no locks (") +
           std::strerror(outcome.Errno) + "): a set saving meanwhile may be read half done.\n";
  }
  return "";
}

}  // namespace platform
