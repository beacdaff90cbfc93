#include "platform/storage/file_system.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/storage/door_handle.h"
#include "platform/storage/path_chase.h"
#include "platform/storage/unique_fd.h"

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

// Where `path` leads, through the held door (door_handle.h); errno is set when it leads
// nowhere.
ChasedPath Reach(const std::string& path, bool followLast, bool keepNamed = false) {
  ChasedPath where = ReachPath(path.empty() ? "." : path, followLast, keepNamed);
  if (where.Errno != 0) errno = where.Errno;
  return where;
}

// The stat of what a walk ended at, as it was looked at: 0, or -1 with errno set (ENOENT
// for a last name that was not there).
int StatOf(const ChasedPath& where, struct stat* st) {
  if (where.Errno != 0) return -1;
  // The folder itself: AT_EMPTY_PATH takes AT_FDCWD too, for the current directory.
  if (where.Leaf == ".") return ::fstatat(where.Directory, "", st, AT_EMPTY_PATH);
  if (!where.Exists) {
    errno = ENOENT;
    return -1;
  }
  *st = where.Entry;
  return 0;
}

// Opens the file that the O_PATH descriptor `named` holds, with `flags`, without looking
// its name up again: through its own entry under /proc. Without /proc, by `leaf` in
// `folder` once more, kept only when that is still the file looked at.
int Reopen(int named, const struct stat& looked, int folder, const std::string& leaf, int flags) {
  std::string self = "/proc/self/fd/" + std::to_string(named);
  int fd = ::open(self.c_str(), flags | O_CLOEXEC);
  if (fd >= 0 || errno != ENOENT) return fd;
  fd = OpenName(folder, leaf, flags | O_CLOEXEC);
  struct stat st;
  if (fd < 0) return -1;
  if (::fstat(fd, &st) == 0 && st.st_dev == looked.st_dev && st.st_ino == looked.st_ino) return fd;
  ::close(fd);
  errno = EAGAIN;
  return -1;
}

// The names in the open folder `fd`, without "." and "..", read from the kernel as readdir
// reads them, but without the fstat and the two fcntl calls that fdopendir makes first. A
// read that fails part way ends the list there, as readdir's end does.
void ReadNames(int fd, std::vector<std::string>& names) {
  // Each record: inode (8 bytes), offset (8), record length (2), type (1), the name and
  // its NUL.
  constexpr size_t kLengthAt = 16;
  constexpr size_t kNameAt = 19;
  alignas(8) char buffer[32 * 1024];
  for (;;) {
    long got = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
    if (got <= 0) return;
    for (size_t at = 0; at + kNameAt < static_cast<size_t>(got);) {
      unsigned short length;
      std::memcpy(&length, buffer + at + kLengthAt, sizeof length);
      if (length == 0) return;
      std::string name(buffer + at + kNameAt);
      if (name != "." && name != "..") names.push_back(name);
      at += length;
    }
  }
}

// open(2), with every name on the way reached through the held door, and never opening
// anything but a file or a folder: what the name leads to is looked at through O_PATH
// first, so a device or a FIFO put in a table's place is never opened (a serial line
// opened raises DTR; a FIFO would wait for a writer).
int OpenReached(const std::string& path, int flags, mode_t mode) {
  bool exclusive = (flags & O_CREAT) && (flags & O_EXCL);
  bool follow = !(flags & O_NOFOLLOW) && !exclusive;
  int rest = flags & ~(O_CREAT | O_EXCL | O_NOFOLLOW);
  // A name made or swapped by another process meanwhile is looked at again, a few times.
  for (int tries = 0; tries < 8; ++tries) {
    // The walk hands back the descriptor it looked at the last name through: what is
    // opened is what was looked at, with no second lookup of the name.
    ChasedPath where = Reach(path, follow, true);
    if (where.Errno != 0) return -1;
    if (!where.Exists) {
      if (!(flags & O_CREAT)) {
        errno = ENOENT;
        return -1;
      }
      // Made here and now: a new file, never anything else.
      int fd = OpenName(where.Directory, where.Leaf, flags | O_EXCL | O_CLOEXEC, mode);
      if (fd >= 0 || errno != EEXIST || exclusive) return fd;
      continue;
    }
    if (exclusive) {
      errno = EEXIST;
      return -1;
    }
    const struct stat& st = where.Entry;
    // A walk that follows the last name never ends at a link.
    if (S_ISLNK(st.st_mode)) {
      errno = ELOOP;
      return -1;
    }
    // Anything else is handed back as the descriptor it was looked at through: fstat tells
    // the caller what it is, as an open would, but nothing can be read or written by it.
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return where.Named.Release();
    int fd = Reopen(where.Named.Get(), st, where.Directory, where.Leaf, rest);
    if (fd >= 0 || errno != EAGAIN) return fd;
  }
  errno = ELOOP;
  return -1;
}

// mkostemp, with the new name made in the folder reached through the held door.
int MakeTemporaryReached(std::string& pattern) {
  constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  constexpr size_t kRandom = 6;
  if (pattern.size() < kRandom ||
      pattern.compare(pattern.size() - kRandom, kRandom, "XXXXXX") != 0) {
    errno = EINVAL;
    return -1;
  }
  ChasedPath where = Reach(pattern, false);
  if (where.Errno != 0) return -1;
  std::string leaf = where.Leaf;
  for (int tries = 0; tries < 100; ++tries) {
    unsigned char random[kRandom];
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return -1;
    for (size_t i = 0; i < kRandom; ++i) {
      char letter = kLetters[random[i] % (sizeof kLetters - 1)];
      leaf[leaf.size() - kRandom + i] = letter;
      pattern[pattern.size() - kRandom + i] = letter;
    }
    int fd = OpenName(where.Directory, leaf, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// renameat2 between two names reached through the held door.
int RenameReached(const std::string& from, const std::string& to, unsigned flags) {
  ChasedPath source = Reach(from, false);
  if (source.Errno != 0) return -1;
  ChasedPath target = Reach(to, false);
  if (target.Errno != 0) return -1;
  return ::renameat2(source.Directory, source.Leaf.c_str(), target.Directory, target.Leaf.c_str(),
                     flags);
}

class PosixFileSystem final : public FileSystem {
 public:
  int Open(const std::string& path, int flags, mode_t mode) override {
    return OpenReached(path, flags, mode);
  }
  int MakeTemporary(std::string& pattern) override { return MakeTemporaryReached(pattern); }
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
    for (size_t at = 0; at < list.size();) {
      size_t end = list.find('\0', at);
      if (end == std::string::npos) end = list.size();
      if (end > at) names.push_back(list.substr(at, end - at));
      at = end + 1;
    }
    return true;
  }
  bool GetAttribute(int fd, const std::string& name, std::string& value) override {
    return Fetch(
        [fd, &name](char* data, size_t size) { return ::fgetxattr(fd, name.c_str(), data, size); },
        value);
  }
  int SetAttribute(int fd, const std::string& name, const std::string& value) override {
    return ::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0);
  }
  int RemoveAttribute(int fd, const std::string& name) override {
    return ::fremovexattr(fd, name.c_str());
  }

  // What the walk looked at is the answer: the name is not looked up a second time.
  int Stat(const std::string& path, struct stat* st) override {
    return StatOf(Reach(path, true), st);
  }
  int LinkStat(const std::string& path, struct stat* st) override {
    return StatOf(Reach(path, false), st);
  }
  bool ReadLink(const std::string& path, std::string& target) override {
    ChasedPath where = Reach(path, false);
    if (where.Errno != 0) return false;
    std::string buffer(256, '\0');
    for (;;) {
      ssize_t n = ::readlinkat(where.Directory, where.Leaf.c_str(), buffer.data(), buffer.size());
      if (n < 0) return false;
      if (static_cast<size_t>(n) < buffer.size()) {
        target = buffer.substr(0, static_cast<size_t>(n));
        return true;
      }
      buffer.resize(buffer.size() * 2);
    }
  }
  int Rename(const std::string& from, const std::string& to) override {
    return RenameReached(from, to, 0);
  }
  int RenameNoReplace(const std::string& from, const std::string& to) override {
    if (RenameReached(from, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // A file system without the flag: a hard link takes the name only when it is free.
    ChasedPath source = Reach(from, false);
    ChasedPath target = Reach(to, false);
    if (source.Errno != 0 || target.Errno != 0) {
      errno = source.Errno != 0 ? source.Errno : target.Errno;
      return -1;
    }
    if (::linkat(source.Directory, source.Leaf.c_str(), target.Directory, target.Leaf.c_str(), 0) !=
        0)
      return -1;
    ::unlinkat(source.Directory, source.Leaf.c_str(), 0);
    return 0;
  }
  int ExchangeNames(const std::string& first, const std::string& second) override {
    return RenameReached(first, second, RENAME_EXCHANGE);
  }
  int Unlink(const std::string& path) override {
    ChasedPath where = Reach(path, false);
    return where.Errno != 0 ? -1 : ::unlinkat(where.Directory, where.Leaf.c_str(), 0);
  }
  int MakeDirectory(const std::string& path, mode_t mode) override {
    ChasedPath where = Reach(path, false);
    return where.Errno != 0 ? -1 : ::mkdirat(where.Directory, where.Leaf.c_str(), mode);
  }
  bool ListDirectory(const std::string& dir, std::vector<std::string>& names) override {
    names.clear();
    ChasedPath where = Reach(dir.empty() ? "." : dir, true);
    if (where.Errno != 0) return false;
    UniqueFd folder(OpenName(where.Directory, where.Leaf, O_RDONLY | O_DIRECTORY | O_CLOEXEC),
                    UniqueFd::Closing::Host);
    if (!folder.Valid()) return false;
    ReadNames(folder.Get(), names);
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
