#include "platform/storage/staged_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {
namespace {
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
}  // namespace

StagedFile::~StagedFile() {
  if (fd_ >= 0) close(fd_);
  if (!temp_path_.empty()) unlink(temp_path_.c_str());
}

int StagedFile::Begin(const std::string& finalHostPath, mode_t mode) {
  final_path_ = finalHostPath;
  // A leading dot keeps the temporary file out of every DOS directory search.
  std::string pattern = DirectoryOf(finalHostPath) + "/.veldconf-XXXXXX";
  fd_ = mkstemp(pattern.data());
  if (fd_ < 0) return errno;
  temp_path_ = pattern;
  if (fchmod(fd_, mode & ~UmaskNow()) != 0) return errno;
  return 0;
}

int StagedFile::Write(const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd_, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return kShortWrite;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

int StagedFile::Commit() {
  if (fsync(fd_) != 0) return errno;
  int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) return errno;
  if (rename(temp_path_.c_str(), final_path_.c_str()) != 0) return errno;
  temp_path_.clear();
  SyncDirectoryOf(final_path_);
  return 0;
}

int WriteAt(int fd, const void* data, size_t size, off_t offset) {
  ssize_t n;
  do {
    n = pwrite(fd, data, size, offset);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return errno;
  return static_cast<size_t>(n) == size ? 0 : kShortWrite;
}

void SyncDirectoryOf(const std::string& hostPath) {
  int fd = open(DirectoryOf(hostPath).c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace platform
