// The files in the door directory that exist only to be locked (the door lock, the tables'
// lock). They are the door's own: whoever may write the door could put a link, a FIFO, a
// device or a second name of another file in their place, and a lock must not open,
// wait on or write any of those. They are made for the user the program works as alone
// (0600): any process that may open a file may flock it, so a lock file that others may
// read is a lock that others may hold.
#pragma once

namespace platform {

// The error of an open of a lock file whose name is not a regular file of one name.
inline constexpr int kNotOwnLockFile = -2;

// Opens the lock file `name` of the current directory: read-write, made (0600) when
// `create` and it is missing, or read-only where the door may not be written. With `create`
// a lock file that someone else may have open (one of another user, or one that others may
// read) is replaced by a new one of this user's alone, where the directory lets it: a
// process that opened the old one keeps only the old file, which no copy locks any more. No link is
// followed, no open waits, and what is opened must be a regular file with this name alone (checked
// on the opened descriptor, so nothing put in its place meanwhile slips through); the
// same name is checked before the open, so a device in its place is not even opened.
// Returns the descriptor (close-on-exec), or -1 with `error` set to the errno, or to
// kNotOwnLockFile for anything but a file of the door's own.
int OpenLockFile(const char* name, bool create, int& error);
// Whether `error` is one of a file system that keeps no locks.
bool HasNoLocks(int error);
// Takes flock `operation` (LOCK_SH, LOCK_EX, with LOCK_NB or not), again when a signal
// cut it short. 0, or -1 with errno set.
int FlockAgainWhenInterrupted(int fd, int operation);

}  // namespace platform
