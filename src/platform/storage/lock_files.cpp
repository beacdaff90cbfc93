#include "platform/storage/lock_files.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/storage/unique_fd.h"

namespace platform {
namespace {

bool RefusesWrites(int error) {
  return error == EACCES || error == EROFS || error == EPERM;
}

bool IsOwnFile(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_nlink == 1;
}

// Whether only this user may open the lock file (root aside, who may open anything).
bool OnlyOurs(const struct stat& st) {
  return st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

// Puts a new lock file of this user's alone (mkstemp makes it 0600) in the place of `name`,
// by a rename, so that it never is missing. Returns its descriptor, or -1 where the
// directory refuses (the old file is then locked as it is).
int ReplaceWithOwn(const char* name) {
  char temporary[] = ".veldconf-XXXXXX";
  UniqueFd fd(mkostemp(temporary, O_CLOEXEC), UniqueFd::Closing::Host);
  if (!fd.Valid()) return -1;
  if (rename(temporary, name) != 0) {
    unlink(temporary);
    return -1;
  }
  return fd.Release();
}

}  // namespace

int OpenLockFile(const char* name, bool create, int& error) {
  // A device would be opened before any check on its descriptor could refuse it (and a
  // serial line opened hangs up a modem): what has the name is looked at first.
  struct stat named;
  bool exists = lstat(name, &named) == 0;
  if (exists && !IsOwnFile(named)) {
    error = kNotOwnLockFile;
    return -1;
  }
  // No link is followed, nor does the open wait: a FIFO put there meanwhile, opened for
  // reading alone, would wait for a writer.
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  UniqueFd fd(open(name, O_RDWR | (create ? O_CREAT : 0) | kFlags, 0600), UniqueFd::Closing::Host);
  if (!fd.Valid() && RefusesWrites(errno)) {
    fd = UniqueFd(open(name, O_RDONLY | kFlags), UniqueFd::Closing::Host);
  }
  if (!fd.Valid()) {
    error = errno;
    return -1;
  }
  struct stat opened;
  if (fstat(fd.Get(), &opened) != 0 || !IsOwnFile(opened) ||
      (exists && (named.st_dev != opened.st_dev || named.st_ino != opened.st_ino))) {
    error = kNotOwnLockFile;
    return -1;
  }
  if (create && !OnlyOurs(opened)) {
    if (int own = ReplaceWithOwn(name); own >= 0) return own;
  }
  return fd.Release();
}

bool HasNoLocks(int error) {
  return error == ENOLCK || error == EOPNOTSUPP || error == EINVAL;
}

int FlockAgainWhenInterrupted(int fd, int operation) {
  int locked;
  do {
    locked = flock(fd, operation);
  } while (locked != 0 && errno == EINTR);
  return locked;
}

}  // namespace platform
