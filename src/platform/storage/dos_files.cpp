#include "platform/storage/dos_files.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/process/error_codes.h"
#include "platform/process/fault.h"
#include "platform/process/program_exit.h"
#include "platform/storage/dos_names.h"
#include "platform/storage/file_system.h"
#include "platform/storage/staged_file.h"
#include "platform/storage/unique_fd.h"

namespace platform {
namespace {

struct ErrnoToDos {
  int HostErrno;
  uint16_t DosError;
};

// What DOS would have answered for what the host reports.
constexpr ErrnoToDos kDosErrors[] = {
    {ENOENT, kFileNotFound},          {ENOTDIR, kPathNotFound},
    {ENAMETOOLONG, kPathNotFound},    {ELOOP, kPathNotFound},
    {EMFILE, kTooManyOpenFiles},      {ENFILE, kTooManyOpenFiles},
    {EACCES, kFileAccessDenied},      {EPERM, kFileAccessDenied},
    {EROFS, kFileAccessDenied},       {EISDIR, kFileAccessDenied},
    {EEXIST, kFileAccessDenied},      {EBADF, kInvalidFileHandle},
    {ENOMEM, kNotEnoughMemory},       {EBUSY, kFileSharingViolation},
    {ETXTBSY, kFileSharingViolation}, {ENOSPC, kDiskWriteError},
    {EDQUOT, kDiskWriteError},        {EFBIG, kDiskWriteError},
    {kShortWrite, kDiskWriteError},   {kNotTheLoadedFile, kFileAccessDenied},
    {kWouldLose, kFileAccessDenied},
};

std::string ParentOf(const std::string& hostPath) {
  size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

// Reads the whole source into the staged copy. Returns 0 or the failing errno; `reading`
// tells which side failed.
int CopyContents(int from, StagedFile& to, bool& reading) {
  std::vector<char> chunk(64 * 1024);
  for (;;) {
    // A signal that ends the program is acted on here, not once the whole file is copied.
    PollForEnd();
    ssize_t n = Files().Read(from, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      reading = true;
      return errno;
    }
    if (n == 0) return 0;
    if (int err = to.Write(chunk.data(), static_cast<size_t>(n)); err != 0) {
      reading = false;
      return err;
    }
  }
}

}  // namespace

uint16_t DosErrorFor(int hostErrno, uint16_t fallback) {
  for (const ErrnoToDos& entry : kDosErrors) {
    if (entry.HostErrno == hostErrno) return entry.DosError;
  }
  return fallback;
}

uint16_t DosOpenErrorFor(int hostErrno, const std::string& hostPath, uint16_t fallback) {
  if (hostErrno == ENOENT) {
    struct stat st;
    std::string parent = ParentOf(hostPath);
    if (Files().Stat(parent, &st) != 0 || !S_ISDIR(st.st_mode)) return kPathNotFound;
  }
  return DosErrorFor(hostErrno, fallback);
}

namespace {
// What the DOS name `name` leads to, links followed: the look that the search for its
// spelling took at it where that is no link (a stat of it by name would look at the same
// file again), else a look of its own. False with errno set.
bool StatOfDosName(const std::string& name, struct stat& st) {
  HostName host = FindHostName(name);
  if (!host.Found) {
    errno = ENOENT;
    return false;
  }
  if (host.Seen && !S_ISLNK(host.Last.st_mode)) {
    st = host.Last;
    return true;
  }
  return Files().Stat(host.Path, &st) == 0;
}
}  // namespace

bool FileExists(const std::string& name) {
  if (name.find_first_of("*?") != std::string::npos) return !FindFiles(name).empty();
  struct stat st;
  return StatOfDosName(name, st) && S_ISREG(st.st_mode);
}

bool PathExists(const std::string& name) {
  struct stat st;
  return StatOfDosName(name, st);
}

bool IsDirectory(const std::string& name) {
  struct stat st;
  return StatOfDosName(name, st) && S_ISDIR(st.st_mode);
}

bool HostMayWrite(const std::string& name) {
  return faccessat(AT_FDCWD, HostPath(name).c_str(), W_OK, AT_EACCESS) == 0;
}

std::string HostFileGuard(const std::string& name) {
  int fd = PosixFiles().Open(HostPath(name), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return "";
  int flags = 0;
  bool known = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  PosixFiles().Close(fd);
  if (!known) return "";
  if (flags & FS_IMMUTABLE_FL) return "immutable";
  if (flags & FS_APPEND_FL) return "append-only";
  return "";
}

bool SameFile(const std::string& first, const std::string& second) {
  struct stat a, b;
  return StatOfDosName(first, a) && StatOfDosName(second, b) && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

bool CreateDirectory(const std::string& name) {
  std::string path = HostPath(name);
  if (Files().MakeDirectory(path, 0777) != 0) return false;
  // The files saved into it next are flushed with their names; the directory's own name
  // must be on the disk as well, or a power cut loses them all.
  SyncDirectoryOf(path);
  return true;
}

namespace {
// The copy behind CopyFile and CopyInFromHost, between host paths. Returns 0 or errno;
// `reading` tells which side failed.
int CopyHostFile(const std::string& from, const std::string& to, bool& reading) {
  reading = true;
  UniqueFd in(Files().Open(from, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st;
  if (in.Get() < 0 || Files().FileStat(in.Get(), &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return EACCES;  // only a file is copied, never a FIFO or device
  reading = false;
  StagedFile copy;
  int err = copy.Begin(to, st.st_mode & 07777);
  if (err == 0) err = CopyContents(in.Get(), copy, reading);
  if (err == 0) {
    const timespec times[2] = {st.st_atim, st.st_mtim};
    if (Files().SetTimes(copy.Descriptor(), times) != 0) err = errno;
  }
  if (err == 0) err = copy.Commit();
  return err;
}
}  // namespace

void CopyFile(const std::string& source, const std::string& destination) {
  const std::string where = " [CopyFile(" + source + "," + destination + ")]";
  std::string from = HostPath(source);
  std::string to = HostPath(destination);
  bool reading = false;
  int err = CopyHostFile(from, to, reading);
  if (err == 0) return;
  if (reading) {
    RaiseFault(DosOpenErrorFor(err, from, kDiskReadError), "Error reading " + source + where);
  } else {
    RaiseFault(DosOpenErrorFor(err, to, kDiskWriteError), "Error writing " + destination + where);
  }
}

bool CopyInFromHost(const std::string& hostSource, const std::string& destination) {
  bool reading = false;
  return CopyHostFile(hostSource, HostPath(destination), reading) == 0;
}

void EraseFile(const std::string& name) {
  std::string path = HostPath(name);
  struct stat st;
  // DOS erases files only; a directory of that name is refused as access denied.
  if (Files().LinkStat(path, &st) == 0 && S_ISDIR(st.st_mode)) {
    RaiseFault(kFileAccessDenied, "Error erasing " + name);
    return;
  }
  if (Files().Unlink(path) != 0) {
    RaiseFault(DosOpenErrorFor(errno, path, kFileAccessDenied), "Error erasing " + name);
    return;
  }
  // An erase that a power cut takes back would bring a moved file back beside its copy.
  SyncDirectoryOf(path);
}

}  // namespace platform
