#include "platform/storage/staged_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <vector>

#include "platform/storage/file_system.h"

namespace platform {
namespace {

constexpr char kStagedPrefix[] = ".veldconf-";
constexpr size_t kStagedPrefixLength = sizeof kStagedPrefix - 1;
constexpr size_t kUniqueLength = 6;  // the "XXXXXX" that mkstemp fills in
// As the kernel: a chain of more links than this is a loop.
constexpr int kMaxLinks = 40;

std::string DirectoryOf(const std::string& hostPath) {
  size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

// The process's file creation mask; reading it means setting it, so it is set back at once.
mode_t UmaskNow() {
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}

bool IsUniqueChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

StagedFile::~StagedFile() {
  if (fd_ >= 0) Files().Close(fd_);
  if (!temp_path_.empty()) Files().Unlink(temp_path_);
}

int StagedFile::Begin(const std::string& finalHostPath, mode_t mode) {
  final_path_ = FollowLinks(finalHostPath);
  // Only a file is replaced: a rename would put the new file in the place of a FIFO, a
  // device or a socket standing there (a device node in /dev, for root), not write into it.
  struct stat there;
  if (Files().Stat(final_path_, &there) == 0 && !S_ISREG(there.st_mode)) return EACCES;
  // A loop of links, or a chain too long to follow, names no file: the rename would put
  // the new file in the place of the link itself.
  if (Files().LinkStat(final_path_, &there) == 0 && S_ISLNK(there.st_mode)) return ELOOP;
  std::string pattern = DirectoryOf(final_path_) + "/" + kStagedPrefix + "XXXXXX";
  fd_ = Files().MakeTemporary(pattern);
  if (fd_ < 0) return errno;
  temp_path_ = pattern;
  if (Files().ChangeMode(fd_, mode & ~UmaskNow()) != 0) return errno;
  return 0;
}

int StagedFile::TakeAttributesOf(const struct stat& old) {
  // Best effort, and before the mode: a change of owner clears the set-id bits.
  if (Files().ChangeOwner(fd_, old.st_uid, old.st_gid) != 0) {
    Files().ChangeOwner(fd_, static_cast<uid_t>(-1), old.st_gid);
  }
  return Files().ChangeMode(fd_, old.st_mode & 07777) != 0 ? errno : 0;
}

int StagedFile::Write(const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = Files().Write(fd_, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return kShortWrite;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

int StagedFile::Flush() {
  if (Files().Sync(fd_) != 0) return errno;
  int fd = fd_;
  fd_ = -1;
  return Files().Close(fd) != 0 ? errno : 0;
}

int StagedFile::Rename(bool replace) {
  int renamed = replace ? Files().Rename(temp_path_, final_path_)
                        : Files().RenameNoReplace(temp_path_, final_path_);
  if (renamed != 0) return errno;  // the destructor removes the temporary file
  temp_path_.clear();
  SyncDirectoryOf(final_path_);
  return 0;
}

std::string FollowLinks(const std::string& hostPath) {
  std::string path = hostPath;
  for (int links = 0; links < kMaxLinks; ++links) {
    std::string target;
    if (!Files().ReadLink(path, target) || target.empty()) return path;
    path = target[0] == '/' ? target : DirectoryOf(path) + "/" + target;
  }
  // A loop: the host refuses the name itself (ELOOP) when it is used.
  return hostPath;
}

int WriteAt(int fd, const void* data, size_t size, off_t offset) {
  ssize_t n;
  do {
    n = Files().WriteAt(fd, data, size, offset);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return errno;
  return static_cast<size_t>(n) == size ? 0 : kShortWrite;
}

void SyncDirectoryOf(const std::string& hostPath) {
  int fd = Files().Open(DirectoryOf(hostPath), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  Files().Sync(fd);
  Files().Close(fd);
}

bool IsStagedName(const std::string& name) {
  if (name.size() != kStagedPrefixLength + kUniqueLength) return false;
  if (name.compare(0, kStagedPrefixLength, kStagedPrefix) != 0) return false;
  for (size_t i = kStagedPrefixLength; i < name.size(); ++i) {
    if (!IsUniqueChar(name[i])) return false;
  }
  return true;
}

void RemoveStagedLeftovers(const std::string& hostDir) {
  std::vector<std::string> names;
  if (!Files().ListDirectory(hostDir, names)) return;
  for (const std::string& name : names) {
    if (!IsStagedName(name)) continue;
    std::string path = (hostDir.empty() ? "." : hostDir) + "/" + name;
    struct stat st;
    if (Files().LinkStat(path, &st) == 0 && S_ISREG(st.st_mode)) Files().Unlink(path);
  }
}

}  // namespace platform
