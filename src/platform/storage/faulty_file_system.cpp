#include "platform/storage/faulty_file_system.h"

#include <fcntl.h>

namespace platform {
namespace {

bool IsUnder(const std::string& path, const std::string& under) {
  if (under.empty()) return true;
  return path == under || (path.size() > under.size() &&
                           path.compare(0, under.size(), under) == 0 && path[under.size()] == '/');
}

bool MayWrite(int flags) {
  return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
}

const std::string kNoPath;

bool Exists(const std::string& path) {
  struct stat st;
  return PosixFiles().LinkStat(path, &st) == 0;
}

std::string ParentOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The host looks a name up before it checks for room or write access: a name in a missing
// directory fails with ENOENT (and an existing directory made again with EEXIST) on a full
// or read-only disk as well, so a fault is not put in place of those answers.
bool LookupFailsFirst(FileCall call, const std::string& path, int flags = 0) {
  switch (call) {
    case FileCall::OpenForWriting:
      if ((flags & O_CREAT) == 0) return !Exists(path);
      return !Exists(ParentOf(path));
    case FileCall::Create:
      return !Exists(ParentOf(path));
    case FileCall::MakeDirectory:
      return Exists(path) || !Exists(ParentOf(path));
    case FileCall::Unlink:
      return !Exists(path);
    default:
      return false;
  }
}

}  // namespace

FileFault DiskFullFrom(int nth, const std::string& under) {
  return FileFault{FileCall::Write, nth, ENOSPC, true, false, under};
}

std::vector<FileFault> ReadOnlyDisk(int error, const std::string& under) {
  std::vector<FileFault> faults;
  for (FileCall call :
       {FileCall::OpenForWriting, FileCall::Create, FileCall::Write, FileCall::Truncate,
        FileCall::ChangeAttributes, FileCall::Rename, FileCall::Unlink, FileCall::MakeDirectory}) {
    faults.push_back(FileFault{call, 1, error, true, false, under});
  }
  return faults;
}

void FaultyFileSystem::Fail(const std::vector<FileFault>& faults) {
  for (const FileFault& fault : faults) Fail(fault);
}

int FaultyFileSystem::Calls(FileCall call) const {
  auto it = calls_.find(call);
  return it == calls_.end() ? 0 : it->second;
}

const FileFault* FaultyFileSystem::Count(FileCall call, const std::string& path) {
  int nth = ++calls_[call];
  if (BeforeCall) BeforeCall(call, nth, path);
  const FileFault* hit = nullptr;
  for (Armed& armed : faults_) {
    const FileFault& f = armed.Fault;
    if (f.Call != call || !IsUnder(path, f.Under)) continue;
    int seen = ++armed.Seen;
    if (hit == nullptr && (seen == f.Nth || (f.FromThenOn && seen > f.Nth))) hit = &f;
  }
  return hit;
}

const std::string& FaultyFileSystem::PathOf(int fd) const {
  auto it = paths_.find(fd);
  return it == paths_.end() ? kNoPath : it->second;
}

int FaultyFileSystem::Open(const std::string& path, int flags, mode_t mode) {
  FileCall call = MayWrite(flags) ? FileCall::OpenForWriting : FileCall::OpenForReading;
  const FileFault* f = Count(call, path);
  if (f != nullptr && !LookupFailsFirst(call, path, flags)) {
    errno = f->Errno;
    return -1;
  }
  int fd = PosixFiles().Open(path, flags, mode);
  if (fd >= 0) paths_[fd] = path;
  return fd;
}

int FaultyFileSystem::MakeTemporary(std::string& pattern) {
  const FileFault* f = Count(FileCall::Create, pattern);
  if (f != nullptr && !LookupFailsFirst(FileCall::Create, pattern)) {
    errno = f->Errno;
    return -1;
  }
  int fd = PosixFiles().MakeTemporary(pattern);
  if (fd >= 0) paths_[fd] = pattern;
  return fd;
}

ssize_t FaultyFileSystem::Read(int fd, void* data, size_t size) {
  if (const FileFault* f = Count(FileCall::Read, PathOf(fd))) {
    errno = f->Errno;
    return -1;
  }
  return PosixFiles().Read(fd, data, size);
}

ssize_t FaultyFileSystem::ReadAt(int fd, void* data, size_t size, off_t offset) {
  if (const FileFault* f = Count(FileCall::Read, PathOf(fd))) {
    errno = f->Errno;
    return -1;
  }
  return PosixFiles().ReadAt(fd, data, size, offset);
}

ssize_t FaultyFileSystem::Write(int fd, const void* data, size_t size) {
  if (const FileFault* f = Count(FileCall::Write, PathOf(fd))) {
    if (f->ShortWrite && size > 1) return PosixFiles().Write(fd, data, size / 2);
    errno = f->Errno;
    return -1;
  }
  return PosixFiles().Write(fd, data, size);
}

ssize_t FaultyFileSystem::WriteAt(int fd, const void* data, size_t size, off_t offset) {
  if (const FileFault* f = Count(FileCall::Write, PathOf(fd))) {
    if (f->ShortWrite && size > 1) return PosixFiles().WriteAt(fd, data, size / 2, offset);
    errno = f->Errno;
    return -1;
  }
  return PosixFiles().WriteAt(fd, data, size, offset);
}

int FaultyFileSystem::Truncate(int fd, off_t size) {
  if (const FileFault* f = Count(FileCall::Truncate, PathOf(fd))) {
    errno = f->Errno;
    return -1;
  }
  return PosixFiles().Truncate(fd, size);
}

int FaultyFileSystem::Sync(int fd) {
  if (const FileFault* f = Count(FileCall::Sync, PathOf(fd))) {
    errno = f->Errno;
    return -1;
  }
  return PosixFiles().Sync(fd);
}

int FaultyFileSystem::Close(int fd) {
  std::string path = PathOf(fd);
  paths_.erase(fd);
  if (const FileFault* f = Count(FileCall::Close, path)) {
    // A close that reports a failure has still released the descriptor.
    PosixFiles().Close(fd);
    errno = f->Errno;
    return -1;
  }
  return PosixFiles().Close(fd);
}

int FaultyFileSystem::FileStat(int fd, struct stat* st) {
  return PosixFiles().FileStat(fd, st);
}

int FaultyFileSystem::ChangeMode(int fd, mode_t mode) {
  if (const FileFault* f = Count(FileCall::ChangeAttributes, PathOf(fd))) {
    errno = f->Errno;
    return -1;
  }
  return PosixFiles().ChangeMode(fd, mode);
}

int FaultyFileSystem::ChangeOwner(int fd, uid_t owner, gid_t group) {
  return PosixFiles().ChangeOwner(fd, owner, group);
}

int FaultyFileSystem::SetTimes(int fd, const timespec times[2]) {
  if (const FileFault* f = Count(FileCall::ChangeAttributes, PathOf(fd))) {
    errno = f->Errno;
    return -1;
  }
  return PosixFiles().SetTimes(fd, times);
}

int FaultyFileSystem::Stat(const std::string& path, struct stat* st) {
  return PosixFiles().Stat(path, st);
}

int FaultyFileSystem::LinkStat(const std::string& path, struct stat* st) {
  return PosixFiles().LinkStat(path, st);
}

bool FaultyFileSystem::ReadLink(const std::string& path, std::string& target) {
  return PosixFiles().ReadLink(path, target);
}

int FaultyFileSystem::Rename(const std::string& from, const std::string& to) {
  if (const FileFault* f = Count(FileCall::Rename, to)) {
    errno = f->Errno;
    return -1;
  }
  return PosixFiles().Rename(from, to);
}

int FaultyFileSystem::RenameNoReplace(const std::string& from, const std::string& to) {
  if (const FileFault* f = Count(FileCall::Rename, to)) {
    errno = f->Errno;
    return -1;
  }
  return PosixFiles().RenameNoReplace(from, to);
}

int FaultyFileSystem::Unlink(const std::string& path) {
  const FileFault* f = Count(FileCall::Unlink, path);
  if (f != nullptr && !LookupFailsFirst(FileCall::Unlink, path)) {
    errno = f->Errno;
    return -1;
  }
  return PosixFiles().Unlink(path);
}

int FaultyFileSystem::MakeDirectory(const std::string& path, mode_t mode) {
  const FileFault* f = Count(FileCall::MakeDirectory, path);
  if (f != nullptr && !LookupFailsFirst(FileCall::MakeDirectory, path)) {
    errno = f->Errno;
    return -1;
  }
  return PosixFiles().MakeDirectory(path, mode);
}

bool FaultyFileSystem::ListDirectory(const std::string& dir, std::vector<std::string>& names) {
  return PosixFiles().ListDirectory(dir, names);
}

FaultyFileSystem& InstallFaultyFileSystem() {
  auto files = std::make_unique<FaultyFileSystem>();
  FaultyFileSystem& faulty = *files;
  InstallFileSystem(std::move(files));
  return faulty;
}

}  // namespace platform
