// A new file built under a temporary name beside its final name, then flushed to the disk
// and renamed into place: whoever looks, at any moment, sees either the old file or the
// whole new one.
#pragma once

#include <sys/types.h>

#include <string>

namespace platform {

// Host errno value for a write that stored fewer bytes than asked (the disk is full).
constexpr int kShortWrite = -1;

class StagedFile {
 public:
  StagedFile() = default;
  StagedFile(const StagedFile&) = delete;  // owns a descriptor and a temporary file
  StagedFile& operator=(const StagedFile&) = delete;
  // Closes and removes the temporary file unless Commit succeeded.
  ~StagedFile();

  // Creates the temporary file in the directory of `finalHostPath`. Returns 0 or errno.
  int Begin(const std::string& finalHostPath, mode_t mode);
  // Appends bytes. Returns 0, errno, or kShortWrite.
  int Write(const char* data, size_t size);
  int Descriptor() const { return fd_; }
  // Flushes, closes and renames the file into place. Returns 0 or errno.
  int Commit();

 private:
  int fd_ = -1;
  std::string temp_path_;
  std::string final_path_;
};

// Writes all `size` bytes at `offset` with one pwrite. Returns 0, errno, or kShortWrite.
int WriteAt(int fd, const void* data, size_t size, off_t offset);
// Flushes the directory entry of `hostPath` (after a rename), best effort.
void SyncDirectoryOf(const std::string& hostPath);

}  // namespace platform
