// The host file system, as the DOS file services, the staged files and the table engine
// reach it: the one place where storage calls the operating system. The POSIX file system
// is installed from the start; tests install a faulty one (faulty_file_system.h) to meet a
// full disk, a read-only disk or a failing flush at any chosen call, without a real mount.
//
// Every operation answers as its POSIX namesake does: -1 (or a negative count) with errno
// set on failure, and it never retries an interrupted call itself. The POSIX file system
// reaches every path through the held door (door_handle.h), one name at a time, never by
// the kernel's own lookup of a whole path; and Open looks at what a name leads to before
// it opens it: for anything but a file or a folder (a device, a FIFO) it answers with an
// O_PATH descriptor, which fstat and close take but no read or write, so a device is never
// opened at all.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace platform {

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual int Open(const std::string& path, int flags, mode_t mode = 0) = 0;
  // mkstemp: `pattern` ends in "XXXXXX", which is replaced by the name made.
  virtual int MakeTemporary(std::string& pattern) = 0;
  virtual ssize_t Read(int fd, void* data, size_t size) = 0;
  virtual ssize_t ReadAt(int fd, void* data, size_t size, off_t offset) = 0;
  virtual ssize_t Write(int fd, const void* data, size_t size) = 0;
  virtual ssize_t WriteAt(int fd, const void* data, size_t size, off_t offset) = 0;
  virtual int Truncate(int fd, off_t size) = 0;
  virtual int Sync(int fd) = 0;
  virtual int Close(int fd) = 0;
  virtual int FileStat(int fd, struct stat* st) = 0;
  virtual int ChangeMode(int fd, mode_t mode) = 0;
  virtual int ChangeOwner(int fd, uid_t owner, gid_t group) = 0;
  virtual int SetTimes(int fd, const timespec times[2]) = 0;
  // faccessat(W_OK) on the open file, with the effective ids: 0 when this process may write
  // it (on a writable mount), else -1 with errno EACCES, EPERM or EROFS.
  virtual int MayWrite(int fd) = 0;
  // Extended attributes (ACLs among them, as system.posix_acl_access): flistxattr's names,
  // fgetxattr's value, fsetxattr and fremovexattr, all on an open file.
  virtual bool ListAttributes(int fd, std::vector<std::string>& names) = 0;
  virtual bool GetAttribute(int fd, const std::string& name, std::string& value) = 0;
  virtual int SetAttribute(int fd, const std::string& name, const std::string& value) = 0;
  virtual int RemoveAttribute(int fd, const std::string& name) = 0;

  virtual int Stat(const std::string& path, struct stat* st) = 0;
  virtual int LinkStat(const std::string& path, struct stat* st) = 0;
  // readlink, as a string; false with errno set when `path` is no link.
  virtual bool ReadLink(const std::string& path, std::string& target) = 0;
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  // As Rename, but fails with EEXIST rather than replace a file that has the name `to`.
  virtual int RenameNoReplace(const std::string& from, const std::string& to) = 0;
  // renameat2 with RENAME_EXCHANGE: the two names swap their files, at once.
  virtual int ExchangeNames(const std::string& first, const std::string& second) = 0;
  virtual int Unlink(const std::string& path) = 0;
  virtual int MakeDirectory(const std::string& path, mode_t mode) = 0;
  // The names in a directory ("." for the current one), without "." and "..", in the
  // host's order; false with errno set when it cannot be read.
  virtual bool ListDirectory(const std::string& dir, std::vector<std::string>& names) = 0;
};

// The file system in use.
FileSystem& Files();
// Installs `files` for every later storage call; null puts the POSIX file system back.
// Descriptors are the host's, so a table opened before the change may be closed after it.
void InstallFileSystem(std::unique_ptr<FileSystem> files);
// The POSIX file system itself, for a faulty one to pass the calls on to.
FileSystem& PosixFiles();

}  // namespace platform
