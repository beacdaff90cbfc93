// A file system for tests that fails where it is told to: the N-th write of the run, every
// write from then on (a full disk), every change to a directory (a read-only disk), a
// flush or a rename. Everything else is passed to the POSIX file system, so the files are
// real and the failures are what the host itself reports; only the moment is chosen.
//
// It also keeps what the disk holds for certain, as a power cut would find it: a file's
// bytes as of its last Sync, a directory's names as of its last Sync. Crash() puts the
// files back to that, so a test learns whether a missing flush loses a save.
#pragma once

#include <errno.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/storage/file_system.h"

namespace platform {

// The kinds of call that are counted and may fail.
enum class FileCall {
  OpenForReading,
  OpenForWriting,  // any open that may write or create
  Create,          // a temporary file made by name
  Read,
  Write,  // Write and WriteAt
  Truncate,
  Sync,
  Close,
  ChangeAttributes,  // mode, times and extended attributes
  Rename,            // Rename, RenameNoReplace and ExchangeNames
  Unlink,
  MakeDirectory,
};

struct FileFault {
  FileCall Call;
  int Nth = 1;              // the first call of that kind to fail, counted from 1 over the run
  int Errno = EIO;          // what it fails with
  bool FromThenOn = false;  // every later call of that kind fails too
  // A write that stores only the first half of its bytes and reports that count, as a
  // disk that fills up part-way does; Errno is not used.
  bool ShortWrite = false;
  // Only calls on this host path, or on files and directories under it, count and fail;
  // empty for every path.
  std::string Under;
};

// Writes fail with ENOSPC from the `nth` write on (under `under`).
FileFault DiskFullFrom(int nth, const std::string& under = "");
// Everything that would change the files under `under` fails with `error` (EROFS for a
// read-only mount, EACCES for a directory without write permission); reading still works.
std::vector<FileFault> ReadOnlyDisk(int error = EROFS, const std::string& under = "");

class FaultyFileSystem final : public FileSystem {
 public:
  void Fail(const FileFault& fault) { faults_.push_back({fault, 0}); }
  void Fail(const std::vector<FileFault>& faults);
  // How many calls of that kind the run made so far (on every path).
  int Calls(FileCall call) const;
  // Runs before every counted call with its kind, its number of that kind and the host path
  // it is about (the file a descriptor was opened as, the new name of a rename): a test may
  // end the process there, as a kill at exactly that moment would, or change the files as
  // another process would meanwhile.
  std::function<void(FileCall call, int nth, const std::string& path)> BeforeCall;

  int Open(const std::string& path, int flags, mode_t mode) override;
  int MakeTemporary(std::string& pattern) override;
  ssize_t Read(int fd, void* data, size_t size) override;
  ssize_t ReadAt(int fd, void* data, size_t size, off_t offset) override;
  ssize_t Write(int fd, const void* data, size_t size) override;
  ssize_t WriteAt(int fd, const void* data, size_t size, off_t offset) override;
  int Truncate(int fd, off_t size) override;
  int Sync(int fd) override;
  int Close(int fd) override;
  int FileStat(int fd, struct stat* st) override;
  int ChangeMode(int fd, mode_t mode) override;
  // Passed on, never struck: a save goes on when the owner cannot be kept.
  int ChangeOwner(int fd, uid_t owner, gid_t group) override;
  int SetTimes(int fd, const timespec times[2]) override;
  // Counted as an open for writing: a read-only disk refuses it as it refuses those.
  int MayWrite(int fd) override;
  bool ListAttributes(int fd, std::vector<std::string>& names) override;
  bool GetAttribute(int fd, const std::string& name, std::string& value) override;
  // Both counted as ChangeAttributes.
  int SetAttribute(int fd, const std::string& name, const std::string& value) override;
  int RemoveAttribute(int fd, const std::string& name) override;
  int Stat(const std::string& path, struct stat* st) override;
  int LinkStat(const std::string& path, struct stat* st) override;
  bool ReadLink(const std::string& path, std::string& target) override;
  int Rename(const std::string& from, const std::string& to) override;
  int RenameNoReplace(const std::string& from, const std::string& to) override;
  // Counted as a Rename, on the second name.
  int ExchangeNames(const std::string& first, const std::string& second) override;
  int Unlink(const std::string& path) override;
  int MakeDirectory(const std::string& path, mode_t mode) override;
  bool ListDirectory(const std::string& dir, std::vector<std::string>& names) override;

  // A power cut now: every file this file system saw changed goes back to its bytes as of
  // its last Sync (a file made since holds nothing), and every name made, renamed or
  // removed in a directory since that directory's last Sync is as it was before. Works on
  // the real files at once; the process is to end right after, as a machine that lost
  // power would. Files that were never written, renamed or removed here are left alone.
  void Crash();

 private:
  // A file or directory as the host knows it, whatever its names.
  struct FileId {
    dev_t Device;
    ino_t Inode;
    auto operator<=>(const FileId&) const = default;
  };
  // A file's bytes and permissions as the disk holds them for certain.
  struct Durable {
    std::string Bytes;
    mode_t Mode;
  };
  // A name changed since its directory's last Sync, with what it named before the change:
  // a file (its durable state, shared with the file while it lives), a directory, or
  // nothing.
  struct OldName {
    std::string Path;
    std::shared_ptr<Durable> File;
    bool Directory = false;
  };

  // Counts the call; the fault that applies to it, or null.
  const FileFault* Count(FileCall call, const std::string& path);
  const std::string& PathOf(int fd) const;
  // The durable state of what `path` names now, learnt from its present bytes the first
  // time (a file nobody changed yet is on the disk for certain); null when it names no
  // regular file.
  std::shared_ptr<Durable> Remember(const std::string& path);
  std::shared_ptr<Durable> RememberOpen(int fd);
  // Before `path` is made, renamed or removed: keeps what it named, once per directory Sync.
  void NoteName(const std::string& path);
  // A file made just now through `fd` holds nothing for certain, and its name is new.
  void NoteNewFile(int fd, const std::string& path);
  void NoteSync(int fd);

  struct Armed {
    FileFault Fault;
    int Seen;  // calls of its kind on its paths so far
  };
  std::vector<Armed> faults_;
  std::map<FileCall, int> calls_;
  std::map<int, std::string> paths_;  // the host path of each descriptor opened here

  std::map<FileId, std::shared_ptr<Durable>> durable_;          // each file seen changed, live
  std::map<FileId, std::map<std::string, OldName>> old_names_;  // by directory, then name
  std::set<std::string> directories_;  // where files seen changed have their names
};

// Installs a fresh faulty file system and returns it; InstallFileSystem(nullptr) removes it.
FaultyFileSystem& InstallFaultyFileSystem();

}  // namespace platform
