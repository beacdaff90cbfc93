#include "platform/storage/door_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "platform/storage/door_handle.h"
#include "platform/storage/lock_files.h"
#include "platform/storage/path_chase.h"
#include "platform/storage/unique_fd.h"

namespace platform {
namespace {

// The descriptor that holds the lock; -1 when this process holds none. Plain POSIX calls,
// not the storage seam: the lock is a matter of processes, not of the disk's faults.
UniqueFd lockFd;
// The folders locked beside it (the door directory, and the folders of its files that may
// be shared through links), one descriptor for each folder.
std::vector<UniqueFd> folderFds;

bool Running(long pid) {
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The process id that the holder wrote; 0 when the file holds none (yet), or only that of
// an earlier holder that has ended (a holder that may not write the file leaves it as it
// was).
long HolderOf(int fd) {
  char text[32] = {};
  ssize_t n = pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return 0;
  char* end = nullptr;
  long pid = std::strtol(text, &end, 10);
  return (end != text && pid > 0 && Running(pid)) ? pid : 0;
}

// The holder writes its id just after it took the lock: a copy refused in between waits
// for it a little (a holder that cannot write its id costs the refused copy that wait).
long WaitForHolder(int fd) {
  constexpr int kTries = 20;
  constexpr useconds_t kPauseMicros = 5000;
  for (int i = 0;; ++i) {
    long holder = HolderOf(fd);
    if (holder > 0 || i == kTries) return holder;
    usleep(kPauseMicros);
  }
}

// The descriptor to lock: the lock file, made when it is missing, or opened for reading
// only when the door refuses writes (flock needs no write access). A door that may not be
// written and has no lock file yet is locked as the directory itself, which every copy in
// it then finds the same way. -1 with `error` set when neither can be opened.
int OpenDoorLock(int& error) {
  int fd = OpenLockFile(kDoorLockFile, true, error);
  if (fd >= 0 || error != ENOENT) return fd;
  fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) error = errno;
  return fd;
}

void WriteHolder(int fd) {
  std::string text = std::to_string(static_cast<long>(getpid())) + "\n";
  // Best effort: a lock file the holder may not write still locks. Only a file of the
  // door's own is ever cut (OpenLockFile): never a second name of another file. The id is
  // written over the old one first and the file then cut to its length: cutting to zero
  // first would free the block the last holder wrote and make ext4 flush the file on close,
  // a quarter of a millisecond of every start. A reader in between sees the new id first
  // and strtol stops at its newline. A file no longer than the id is not cut at all: ext4
  // does the work of a truncation even when the length stays.
  struct stat st;
  if (pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()) &&
      (fstat(fd, &st) != 0 || st.st_size > static_cast<off_t>(text.size()))) {
    int ignored = ftruncate(fd, static_cast<off_t>(text.size()));
    (void)ignored;
  }
}

int LockWithoutWaiting(int fd) {
  return FlockAgainWhenInterrupted(fd, LOCK_EX | LOCK_NB);
}

bool SameInode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void CloseFolders() {
  folderFds.clear();
}

// Locks the door directory and each of `folders` that is a directory, each folder once
// (through whatever links lead to it), beside the lock file `fd`. A lock file removed while
// its holder runs would let the next copy lock a new file of that name, and doors whose
// CTL\ is one folder through links would each lock their own file: the folders' locks
// stand against both. False when another process holds one of them (`holder` then names
// it, where the kernel says). Folders that cannot be locked (a file system whose locks
// need write access to the folder) go unlocked: the lock file still stands. A folder that
// others may read, others may lock too: it is asked for once, never waited on.
bool LockFolders(int fd, const std::vector<std::string>& folders, LockHolder& holder) {
  std::vector<struct stat> locked(1);
  if (fstat(fd, &locked[0]) != 0) locked.clear();
  std::vector<std::string> all = {"."};
  all.insert(all.end(), folders.begin(), folders.end());
  for (const std::string& folder : all) {
    // The folder the door holds, not whatever its name leads to by now.
    ChasedPath where = ReachPath(folder, true);
    UniqueFd dir(where.Errno != 0
                     ? -1
                     : OpenName(where.Directory, where.Leaf, O_RDONLY | O_DIRECTORY | O_CLOEXEC),
                 UniqueFd::Closing::Host);
    struct stat st;
    if (!dir.Valid()) continue;
    bool seen = fstat(dir.Get(), &st) != 0;
    for (const struct stat& other : locked) seen = seen || SameInode(st, other);
    if (seen) continue;
    if (LockWithoutWaiting(dir.Get()) != 0) {
      bool busy = errno == EWOULDBLOCK;
      if (busy) holder = HolderOfLock(dir.Get());
      if (busy) return false;
      continue;
    }
    folderFds.push_back(std::move(dir));
    locked.push_back(st);
  }
  return true;
}

}  // namespace

DoorLockOutcome LockDoor(const std::vector<std::string>& folders) {
  if (lockFd.Valid()) return {DoorLockResult::Taken};
  int error = 0;
  UniqueFd fd(OpenDoorLock(error), UniqueFd::Closing::Host);
  if (!fd.Valid()) return {DoorLockResult::Failed, 0, kUnknownUser, error};
  int locked = LockWithoutWaiting(fd.Get());
  LockHolder holder;
  if (locked == 0 && !LockFolders(fd.Get(), folders, holder)) {
    // Held through a folder: by a copy whose lock file was removed, one of another door,
    // or any process that may read the folder.
    CloseFolders();
    return {DoorLockResult::Busy, holder.Pid, holder.User, 0};
  }
  if (locked != 0) {
    int error = errno;
    DoorLockOutcome outcome{DoorLockResult::Failed, 0, kUnknownUser, error};
    if (error == EWOULDBLOCK) {
      holder = HolderOfLock(fd.Get());
      if (holder.Pid == 0) holder.Pid = WaitForHolder(fd.Get());
      if (holder.Pid != 0 && holder.User == kUnknownUser) holder.User = UserOfProcess(holder.Pid);
      outcome = {DoorLockResult::Busy, holder.Pid, holder.User, 0};
    }
    if (HasNoLocks(error)) outcome.Result = DoorLockResult::NotLockable;
    return outcome;
  }
  WriteHolder(fd.Get());
  lockFd = std::move(fd);
  return {DoorLockResult::Taken};
}

bool DoorLockHeld() {
  return lockFd.Valid();
}

std::string DoorLockMessage(const DoorLockOutcome& outcome) {
  if (outcome.Result == DoorLockResult::Busy) {
    std::string who = HolderText({outcome.Holder, outcome.HolderUser});
    std::string said = "veldconf: this door is being edited by " + who + ".\n";
    if (outcome.WaitedSeconds <= 0)
      return said +
             "Only one copy at a time may edit a door; try again when that one has ended, or\n"
             "wait for it with --wait[=SECONDS].\n";
    return said + "Waited " + std::to_string(outcome.WaitedSeconds) +
           (outcome.WaitedSeconds == 1 ? " second" : " seconds") +
           " for it to end. Only one copy at a time may edit a door; try\n"
           "again when that one has ended, or wait longer with --wait=SECONDS (or --wait).\n";
  }
  if (outcome.Result == DoorLockResult::Failed) {
    std::string why =
        outcome.Errno == kNotOwnLockFile
            ? "it is not a regular file of the door's own (a link, a device, a FIFO, a "
              "directory, or a file with a second name)"
            : std::strerror(outcome.Errno);
    return std::string("veldconf: cannot lock this door (") + kDoorLockFile + "): " + why + ".\n";
  }
  if (outcome.Result == DoorLockResult::NotLockable) {
    return std::string("veldconf: the door's file system keeps no locks (") +
           std::strerror(outcome.Errno) +
           "): nothing keeps another copy from editing the door meanwhile.\n";
  }
  return "";
}

void UnlockDoor() {
  CloseFolders();
  lockFd.Close();
}

DoorLockOutcome LockDoorWaiting(const std::vector<std::string>& folders, int seconds) {
  // The holder is another process, which says nothing when it leaves: ask again every
  // tenth of a second, as a sysop would not notice the delay.
  constexpr auto kAskEvery = std::chrono::milliseconds(100);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    DoorLockOutcome outcome = LockDoor(folders);
    if (outcome.Result != DoorLockResult::Busy) return outcome;
    auto now = std::chrono::steady_clock::now();
    if (seconds >= 0 && now >= deadline) {
      outcome.WaitedSeconds = seconds;
      return outcome;
    }
    // The last wait ends at the deadline, where the lock is asked for one last time: a
    // holder that leaves in the last tenth of a second still lets the copy in.
    auto rest = seconds >= 0 ? deadline - now : std::chrono::steady_clock::duration(kAskEvery);
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kAskEvery, rest));
  }
}

}  // namespace platform
