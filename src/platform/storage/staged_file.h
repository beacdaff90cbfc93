// A new file built under a temporary name beside its final name, then flushed to the disk
// and renamed into place: whoever looks, at any moment, sees either the old file or the
// whole new one.
//
// Links. A final name that is a symbolic link is not replaced by the new file: the link is
// followed to the file it names, the new file is built beside that target and renamed over
// it, so the link stays and nothing outside the target it names is written. Every save of
// the program (tables, help texts, copies) goes this way.
//
// Temporary names are ".veldconf-" and six characters, unique per file: two processes
// never share one, and the leading dot keeps them out of every DOS directory search.
#pragma once

#include <sys/stat.h>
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

  // Creates the temporary file beside `finalHostPath`, or beside the file it names when
  // it is a link, with `mode` less the process's umask. Returns 0 or errno: EACCES, with
  // nothing made, when what stands at the final name is not a regular file, ELOOP when it
  // is a loop of links or a chain too long to follow.
  int Begin(const std::string& finalHostPath, mode_t mode);
  // Gives the new file the owner, group and permissions of `old`, the file it replaces, as
  // a file rewritten in place keeps them. Only root may hand a file to another owner: for
  // anyone else the new file stays theirs (with the old group where they may set it).
  // Returns 0 or errno.
  int TakeAttributesOf(const struct stat& old);
  // Appends bytes. Returns 0, errno, or kShortWrite.
  int Write(const char* data, size_t size);
  int Descriptor() const { return fd_; }
  const std::string& TemporaryPath() const { return temp_path_; }
  // Where Commit puts the file: the final name, or the target of the link it was.
  const std::string& FinalPath() const { return final_path_; }
  // Flushes, closes and renames the file into place: Flush, then Rename. Returns 0 or errno.
  int Commit() {
    int err = Flush();
    return err != 0 ? err : Rename(true);
  }
  // Flushes the file to the disk and closes it. Returns 0 or errno.
  int Flush();
  // Renames the flushed file into place. Returns 0 or errno. With `replace` false a file
  // that took the final name meanwhile is kept: the new one is removed and the answer is
  // EEXIST.
  int Rename(bool replace);

 private:
  int fd_ = -1;
  std::string temp_path_;  // empty once committed or removed
  std::string final_path_;
};

// The file that `hostPath` stands for once its final links are followed (the path itself
// when it is no link); links inside the directory part are left to the host.
std::string FollowLinks(const std::string& hostPath);
// Writes all `size` bytes at `offset` with one write. Returns 0, errno, or kShortWrite.
int WriteAt(int fd, const void* data, size_t size, off_t offset);
// Flushes the directory entry of `hostPath` (after a rename), best effort.
void SyncDirectoryOf(const std::string& hostPath);
// Removes the temporary files that a run cut short (a kill, a power cut) left in the host
// directory `hostDir`: regular files named as StagedFile names them, nothing else. Only a
// process that knows no other one is saving there (it holds the door lock) may call it.
void RemoveStagedLeftovers(const std::string& hostDir);
// True for a name that StagedFile makes.
bool IsStagedName(const std::string& name);

}  // namespace platform
