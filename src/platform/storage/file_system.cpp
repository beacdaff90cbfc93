/*
 * Carries out storage's file operations with the matching POSIX and Linux calls, and chooses which
 * file system object answers them. Callers ask Files() for the object: the installed one if there
 * is one, else the POSIX one. Results and errno mostly pass through untouched; the longer methods
 * retry with a larger buffer or fall back to another call where the kernel or file system lacks
 * the first. PosixFiles() bypasses the installed object, so that object can forward to it without
 * calling itself.
 */
#include "platform/storage/file_system.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {
namespace {

// Reads a variable-sized answer (an attribute list or value) with `call`, which answers as
// flistxattr does: asked with no room, it gives the size needed. The size may grow between
// the two calls, so it asks again on ERANGE.
template <typename Call>
bool Fetch(Call call, std::string& out) {
  for (;;) {
    ssize_t size = call(nullptr, 0);
    if (size < 0) return false;
    out.assign(static_cast<size_t>(size), '\0');
    ssize_t got = call(out.data(), out.size());
    if (got >= 0) {
      // The value may also have shrunk between the two calls: if 20 bytes were announced and 12
      // came, the 8 zeros left over are cut off.
      out.resize(static_cast<size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
}

class PosixFileSystem final : public FileSystem {
 public:
  int Open(const std::string& path, int flags, mode_t mode) override {
    return ::open(path.c_str(), flags, mode);
  }
  // The name made is written over the X's in the caller's own string, whose length stays the same.
  int MakeTemporary(std::string& pattern) override { return ::mkostemp(pattern.data(), O_CLOEXEC); }
  ssize_t Read(int fd, void* data, size_t size) override { return ::read(fd, data, size); }
  ssize_t ReadAt(int fd, void* data, size_t size, off_t offset) override {
    return ::pread(fd, data, size, offset);
  }
  ssize_t Write(int fd, const void* data, size_t size) override { return ::write(fd, data, size); }
  ssize_t WriteAt(int fd, const void* data, size_t size, off_t offset) override {
    return ::pwrite(fd, data, size, offset);
  }
  int Truncate(int fd, off_t size) override { return ::ftruncate(fd, size); }
  int Sync(int fd) override { return ::fsync(fd); }
  int Close(int fd) override { return ::close(fd); }
  int FileStat(int fd, struct stat* st) override { return ::fstat(fd, st); }
  int ChangeMode(int fd, mode_t mode) override { return ::fchmod(fd, mode); }
  int ChangeOwner(int fd, uid_t owner, gid_t group) override { return ::fchown(fd, owner, group); }
  int SetTimes(int fd, const timespec times[2]) override { return ::futimens(fd, times); }
  int MayWrite(int fd) override {
    if (::faccessat(fd, "", W_OK, AT_EMPTY_PATH | AT_EACCESS) == 0) return 0;
    // Any other errno, such as EACCES or EROFS, is a real answer about the file and goes back to
    // the caller; these three lead to the second attempt.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOENT) return -1;
    // A kernel before faccessat2 knows no empty name: the descriptor's own entry under
    // /proc leads to the same file.
    std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::faccessat(AT_FDCWD, self.c_str(), W_OK, AT_EACCESS);
  }
  bool ListAttributes(int fd, std::vector<std::string>& names) override {
    names.clear();
    std::string list;
    if (!Fetch([fd](char* data, size_t size) { return ::flistxattr(fd, data, size); }, list)) {
      // A file system without extended attributes has none to keep.
      return errno == ENOTSUP;
    }
    // Each name ends in a NUL: "user.a\0user.b\0" is 14 bytes, so the ends are found at 6 and 13,
    // and `at` goes 0, 7, 14 and stops.
    for (size_t at = 0; at < list.size();) {
      size_t end = list.find('\0', at);
      if (end == std::string::npos) end = list.size();
      if (end > at) names.push_back(list.substr(at, end - at));
      at = end + 1;
    }
    return true;
  }
  bool GetAttribute(int fd, const std::string& name, std::string& value) override {
    // On false, `value` is not to be used: it may hold its old content or zeros, depending on
    // which call failed.
    return Fetch(
        [fd, &name](char* data, size_t size) { return ::fgetxattr(fd, name.c_str(), data, size); },
        value);
  }
  int SetAttribute(int fd, const std::string& name, const std::string& value) override {
    // Flags of 0 create the attribute or replace it; the explicit size lets a value contain NUL
    // bytes.
    return ::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0);
  }
  int RemoveAttribute(int fd, const std::string& name) override {
    return ::fremovexattr(fd, name.c_str());
  }

  int Stat(const std::string& path, struct stat* st) override { return ::stat(path.c_str(), st); }
  int LinkStat(const std::string& path, struct stat* st) override {
    return ::lstat(path.c_str(), st);
  }
  bool ReadLink(const std::string& path, std::string& target) override {
    std::string buffer(256, '\0');
    for (;;) {
      ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
      if (n < 0) return false;
      // readlink cuts a long target short without an error, so a full buffer may mean a partial
      // one. With 256 bytes, a target of 255 is accepted, while one of 256 is read again with 512.
      if (static_cast<size_t>(n) < buffer.size()) {
        target = buffer.substr(0, static_cast<size_t>(n));
        return true;
      }
      buffer.resize(buffer.size() * 2);
    }
  }
  int Rename(const std::string& from, const std::string& to) override {
    return ::rename(from.c_str(), to.c_str());
  }
  int RenameNoReplace(const std::string& from, const std::string& to) override {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // EEXIST for a taken name returns here, so the fallback is tried just where the flag or the
    // call is unsupported.
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // A file system without the flag: a hard link takes the name only when it is free.
    if (::link(from.c_str(), to.c_str()) != 0) return -1;
    ::unlink(from.c_str());
    return 0;
  }
  int ExchangeNames(const std::string& first, const std::string& second) override {
    // Both names must exist, and there is no fallback: where the exchange is unsupported the
    // caller gets the error.
    return ::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE);
  }
  int Unlink(const std::string& path) override { return ::unlink(path.c_str()); }
  int MakeDirectory(const std::string& path, mode_t mode) override {
    return ::mkdir(path.c_str(), mode);
  }
  bool ListDirectory(const std::string& dir, std::vector<std::string>& names) override {
    names.clear();
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) return false;
    while (dirent* entry = ::readdir(d)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
    return true;
  }
};

// Declared before `installed`, so it is destroyed after it and an installed object can still
// forward here during its own destruction.
PosixFileSystem posix;
std::unique_ptr<FileSystem> installed;

}  // namespace

FileSystem& Files() {
  return installed ? *installed : posix;
}

void InstallFileSystem(std::unique_ptr<FileSystem> files) {
  // The object installed before is destroyed here, so a reference obtained earlier from Files()
  // must not be used afterwards.
  installed = std::move(files);
}

FileSystem& PosixFiles() {
  return posix;
}

}  // namespace platform
