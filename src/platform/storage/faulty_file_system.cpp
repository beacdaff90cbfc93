/*
 * Stands between the program and PosixFiles() to make chosen file calls fail and to replay a power
 * cut. Calls that can fail are counted and matched against the armed faults first. Calls that
 * change bytes or names then record the state to fall back on, before the host acts, since it is
 * lost afterwards. File contents are kept by device and inode, old names by directory. Sync moves
 * these records forward, and Crash puts the disk back to them and forgets them. Housekeeping goes
 * straight to PosixFiles(), so it is neither counted nor failed.
 */
#include "platform/storage/faulty_file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

namespace platform {
namespace {

// Matches whole path parts as text: "CTL" covers "CTL" and "CTL/A.DBF" but not "CTLX/A.DBF".
// `under` is given without a final slash, as the slash is looked for right after it. An empty
// `under` covers every path, also the empty one of an unknown descriptor.
bool IsUnder(const std::string& path, const std::string& under) {
  if (under.empty()) return true;
  return path == under || (path.size() > under.size() &&
                           path.compare(0, under.size(), under) == 0 && path[under.size()] == '/');
}

// O_RDONLY has no bit of its own to test, so the writing flags are asked for instead. O_CREAT and
// O_TRUNC count even without write access, since they change the disk.
bool OpensForWriting(int flags) {
  return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
}

// PathOf returns a reference, so its answer for an unknown descriptor needs a string that outlives
// the call.
const std::string kNoPath;

// Does not follow a final link, so a link whose target is missing still counts as an existing
// name.
bool Exists(const std::string& path) {
  struct stat st;
  return PosixFiles().LinkStat(path, &st) == 0;
}

// "HELP/A.TXT" gives "HELP", "A.TXT" gives "." and "/A.TXT" gives "/", so the result can always be
// handed to Stat.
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
      // Without O_CREAT the file itself must be there; with it, only the directory that is to hold
      // it.
      if ((flags & O_CREAT) == 0) return !Exists(path);
      return !Exists(ParentOf(path));
    case FileCall::Create:
      return !Exists(ParentOf(path));
    case FileCall::MakeDirectory:
      return Exists(path) || !Exists(ParentOf(path));
    case FileCall::Unlink:
      return !Exists(path);
    // An open for reading ends here too, so its fault is given even when the name is missing.
    default:
      return false;
  }
}

std::string NameIn(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads at offsets of its own, so the file position the program relies on does not move. A read
// error ends the loop with the bytes gathered so far.
std::string ReadAll(int fd) {
  std::string bytes;
  char chunk[64 * 1024];
  for (off_t at = 0;;) {
    ssize_t n = PosixFiles().ReadAt(fd, chunk, sizeof chunk, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return bytes;
    bytes.append(chunk, static_cast<size_t>(n));
    at += n;
  }
}

// The bytes of the file open as `fd`, also when it is open for writing only or has lost
// its name: read through a descriptor of its own.
std::string BytesOf(int fd) {
  int own = PosixFiles().Open("/proc/self/fd/" + std::to_string(fd), O_RDONLY | O_CLOEXEC);
  // When the file cannot be opened a second time, the program's own descriptor is the only way
  // left to its bytes.
  if (own < 0) return ReadAll(fd);
  std::string bytes = ReadAll(own);
  PosixFiles().Close(own);
  return bytes;
}

// Gives no bytes when the file cannot be opened. O_NONBLOCK keeps the open from waiting should a
// FIFO stand under the name.
std::string BytesAt(const std::string& path) {
  int fd = PosixFiles().Open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return "";
  std::string bytes = ReadAll(fd);
  PosixFiles().Close(fd);
  return bytes;
}

// Puts a file of these bytes under `path`, in place of whatever file stood there: a new
// file, so that another name of the old one keeps its own bytes.
void PutFile(const std::string& path, const std::string& bytes, mode_t mode) {
  struct stat st;
  // A file that already has these bytes and this mode is left alone, and so keeps its inode and
  // its other names.
  if (PosixFiles().LinkStat(path, &st) == 0 && S_ISREG(st.st_mode) &&
      (st.st_mode & 07777) == mode && BytesAt(path) == bytes)
    return;
  // The old name must go first, or O_EXCL would refuse the new file. A name that was not there is
  // no matter, so the result is not looked at.
  PosixFiles().Unlink(path);
  int fd = PosixFiles().Open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return;  // its directory is gone too
  for (size_t done = 0; done < bytes.size();) {
    ssize_t n = PosixFiles().Write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // The mode given to Open is cut by the umask; setting it again gives the exact bits that were
  // recorded.
  PosixFiles().ChangeMode(fd, mode);
  PosixFiles().Close(fd);
}

}  // namespace

// Only Write gets the fault, so creating, renaming and erasing still work and the caller meets the
// full disk with its file already made. `nth` counts the writes under `under` alone.
FileFault DiskFullFrom(int nth, const std::string& under) {
  return FileFault{FileCall::Write, nth, ENOSPC, true, false, under};
}

// A fault names a single kind of call, so each kind that changes the disk gets its own. Reading,
// Sync and Close go on working.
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

// Counts calls on all paths, those answered with a fault included.
int FaultyFileSystem::Calls(FileCall call) const {
  auto it = calls_.find(call);
  return it == calls_.end() ? 0 : it->second;
}

// Counts the call and returns the fault it must fail with, or null. The pointer leads into
// faults_, so callers use it at once. BeforeCall runs before the faults are searched and before
// the host is asked, and so sees the disk as it was.
const FileFault* FaultyFileSystem::Count(FileCall call, const std::string& path) {
  int nth = ++calls_[call];
  if (BeforeCall) BeforeCall(call, nth, path);
  const FileFault* hit = nullptr;
  for (Armed& armed : faults_) {
    const FileFault& f = armed.Fault;
    if (f.Call != call || !IsUnder(path, f.Under)) continue;
    // Each fault keeps its own count of the calls that match it, also when an earlier one has
    // already hit. With Nth 3 and Under "CTL", two writes in CTL, one in HELP and another in CTL
    // make the last one fail, though it is the fourth write in all. Of several faults due at once,
    // the one armed first wins.
    int seen = ++armed.Seen;
    if (hit == nullptr && (seen == f.Nth || (f.FromThenOn && seen > f.Nth))) hit = &f;
  }
  return hit;
}

// The path is the one the descriptor was opened with; a later rename does not change it. A
// descriptor not opened here has an empty path, which only a fault with an empty Under matches.
const std::string& FaultyFileSystem::PathOf(int fd) const {
  auto it = paths_.find(fd);
  return it == paths_.end() ? kNoPath : it->second;
}

// Returns the state a crash would leave this file in, or null for anything but a regular file. At
// first sight the present bytes are taken as safely on disk, so this must run before the change.
// Later calls return the same entry untouched. The inode as key lets the state follow the file
// through renames.
std::shared_ptr<FaultyFileSystem::Durable> FaultyFileSystem::Remember(const std::string& path) {
  struct stat st;
  if (PosixFiles().Stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  directories_.insert(ParentOf(path));
  std::shared_ptr<Durable>& known = durable_[FileId{st.st_dev, st.st_ino}];
  if (!known) known = std::make_shared<Durable>(Durable{BytesAt(path), st.st_mode & 07777});
  return known;
}

// Does the same through the descriptor, since the name it was opened by may by now be gone or lead
// to another file.
std::shared_ptr<FaultyFileSystem::Durable> FaultyFileSystem::RememberOpen(int fd) {
  struct stat st;
  if (PosixFiles().FileStat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  if (!PathOf(fd).empty()) directories_.insert(ParentOf(PathOf(fd)));
  std::shared_ptr<Durable>& known = durable_[FileId{st.st_dev, st.st_ino}];
  if (!known) known = std::make_shared<Durable>(Durable{BytesOf(fd), st.st_mode & 07777});
  return known;
}

// Records what `path` names before it changes; the first record since the directory's last Sync
// stands. If A.TXT is replaced twice without a Sync, a crash brings back the first file, not the
// second.
void FaultyFileSystem::NoteName(const std::string& path) {
  struct stat dir;
  if (PosixFiles().Stat(ParentOf(path), &dir) != 0) return;
  std::map<std::string, OldName>& names = old_names_[FileId{dir.st_dev, dir.st_ino}];
  std::string name = NameIn(path);
  if (names.count(name) != 0) return;  // changed before, since the last Sync
  // With neither File nor Directory set, the record says the name stood for nothing, and Crash
  // removes it.
  OldName old{path, nullptr, false};
  struct stat st;
  if (PosixFiles().LinkStat(path, &st) == 0) {
    // Only files and directories are put back; a link or a device is left as it stands.
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return;
    old.Directory = S_ISDIR(st.st_mode);
    // The shared pointer keeps the old bytes in memory, so they can be written back after the host
    // has freed the inode.
    if (!old.Directory) old.File = Remember(path);
  }
  names.emplace(name, old);
  directories_.insert(ParentOf(path));
}

// A new file is recorded as empty until its first Sync. If only its directory is synced, the name
// survives a crash but the bytes do not.
void FaultyFileSystem::NoteNewFile(int fd, const std::string& path) {
  struct stat st;
  if (PosixFiles().FileStat(fd, &st) != 0) return;
  // A fresh state, also where the host hands out the number of a file now gone: an old
  // name that named that file keeps the state it had.
  durable_[FileId{st.st_dev, st.st_ino}] =
      std::make_shared<Durable>(Durable{"", st.st_mode & 07777});
  directories_.insert(ParentOf(path));
}

void FaultyFileSystem::NoteSync(int fd) {
  struct stat st;
  if (PosixFiles().FileStat(fd, &st) != 0) return;
  FileId id{st.st_dev, st.st_ino};
  if (S_ISDIR(st.st_mode)) {
    // The directory's present names are now the lasting ones. The contents of its files are not,
    // as each needs a Sync of its own.
    old_names_.erase(id);
  } else if (S_ISREG(st.st_mode)) {
    // The state is overwritten in place, so an old name that shares it comes back with the synced
    // bytes as well.
    std::shared_ptr<Durable> known = RememberOpen(fd);
    *known = Durable{BytesOf(fd), st.st_mode & 07777};
  }
}

// Plans everything before touching the disk, because PutFile makes new inodes that durable_ does
// not know. Say A.TMP was written, synced and renamed over A.TXT, with no Sync of the directory:
// A.TMP named nothing before and is removed, and A.TXT gets its old bytes back.
void FaultyFileSystem::Crash() {
  std::vector<std::pair<std::string, std::shared_ptr<Durable>>> files;
  std::vector<std::string> gone;
  // The names changed since their directory's last Sync: what they named before.
  for (const auto& [dir, names] : old_names_) {
    for (const auto& [name, old] : names) {
      if (old.File) files.emplace_back(old.Path, old.File);
      if (!old.File && !old.Directory) gone.push_back(old.Path);
    }
  }
  // The names that stand: their files as of their last Sync.
  for (const std::string& dir : directories_) {
    struct stat ds;
    std::vector<std::string> names;
    if (PosixFiles().Stat(dir, &ds) != 0 || !PosixFiles().ListDirectory(dir, names)) continue;
    auto changed = old_names_.find(FileId{ds.st_dev, ds.st_ino});
    for (const std::string& name : names) {
      // This name is already planned from its old record; its present file must not be put over
      // that.
      if (changed != old_names_.end() && changed->second.count(name) != 0) continue;
      std::string path = dir + "/" + name;
      struct stat st;
      if (PosixFiles().LinkStat(path, &st) != 0 || !S_ISREG(st.st_mode)) continue;
      auto known = durable_.find(FileId{st.st_dev, st.st_ino});
      // A file without a record was not changed through this object, so it stays as it is.
      if (known != durable_.end()) files.emplace_back(path, known->second);
    }
  }
  for (const std::string& path : gone) {
    struct stat st;
    if (PosixFiles().LinkStat(path, &st) == 0 && !S_ISDIR(st.st_mode)) PosixFiles().Unlink(path);
  }
  for (const auto& [path, file] : files) PutFile(path, file->Bytes, file->Mode);
  // A directory made since: gone, and all in it.
  for (const std::string& path : gone) {
    // The error_code forms raise nothing when a path is already gone, such as a directory inside
    // one removed just before.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) std::filesystem::remove_all(path, ignored);
  }
  // The disk as it now stands is the new starting point, and the old inode numbers may no longer
  // mean the same files.
  durable_.clear();
  old_names_.clear();
  directories_.clear();
}

int FaultyFileSystem::Open(const std::string& path, int flags, mode_t mode) {
  FileCall call = OpensForWriting(flags) ? FileCall::OpenForWriting : FileCall::OpenForReading;
  const FileFault* f = Count(call, path);
  if (f != nullptr && !LookupFailsFirst(call, path, flags)) {
    errno = f->Errno;
    return -1;
  }
  // Must be asked before the host opens the file, since afterwards the name exists either way.
  bool made = (flags & O_CREAT) != 0 && !Exists(path);
  if (made) NoteName(path);
  if (!made && OpensForWriting(flags)) Remember(path);  // before O_TRUNC empties it
  int fd = PosixFiles().Open(path, flags, mode);
  if (fd < 0) return fd;
  // The host hands out descriptor numbers again, so this replaces any path left from an earlier
  // use.
  paths_[fd] = path;
  if (made) NoteNewFile(fd, path);
  return fd;
}

// The fault is matched against the pattern, as the final name is not chosen yet; the directory is
// the same for both.
int FaultyFileSystem::MakeTemporary(std::string& pattern) {
  const FileFault* f = Count(FileCall::Create, pattern);
  if (f != nullptr && !LookupFailsFirst(FileCall::Create, pattern)) {
    errno = f->Errno;
    return -1;
  }
  int fd = PosixFiles().MakeTemporary(pattern);
  if (fd < 0) return fd;
  paths_[fd] = pattern;
  // The name is known only now; it named nothing before.
  struct stat dir;
  // emplace leaves an earlier record standing, should this name already have been changed since
  // the directory's last Sync.
  if (PosixFiles().Stat(ParentOf(pattern), &dir) == 0)
    old_names_[FileId{dir.st_dev, dir.st_ino}].emplace(NameIn(pattern),
                                                       OldName{pattern, nullptr, false});
  NoteNewFile(fd, pattern);
  return fd;
}

ssize_t FaultyFileSystem::Read(int fd, void* data, size_t size) {
  if (const FileFault* f = Count(FileCall::Read, PathOf(fd))) {
    errno = f->Errno;
    return -1;
  }
  return PosixFiles().Read(fd, data, size);
}

// Shares its count with Read, so the third read may be of either kind.
ssize_t FaultyFileSystem::ReadAt(int fd, void* data, size_t size, off_t offset) {
  if (const FileFault* f = Count(FileCall::Read, PathOf(fd))) {
    errno = f->Errno;
    return -1;
  }
  return PosixFiles().ReadAt(fd, data, size, offset);
}

ssize_t FaultyFileSystem::Write(int fd, const void* data, size_t size) {
  if (const FileFault* f = Count(FileCall::Write, PathOf(fd))) {
    // A short write puts down half and reports it as done, with no errno: of 100 bytes, 50 are
    // written and 50 returned. A single byte cannot be halved, so it fails with Errno instead.
    if (f->ShortWrite && size > 1) {
      RememberOpen(fd);
      return PosixFiles().Write(fd, data, size / 2);
    }
    errno = f->Errno;
    return -1;
  }
  RememberOpen(fd);
  return PosixFiles().Write(fd, data, size);
}

ssize_t FaultyFileSystem::WriteAt(int fd, const void* data, size_t size, off_t offset) {
  if (const FileFault* f = Count(FileCall::Write, PathOf(fd))) {
    // The half goes to the same offset: 5 bytes at 10 become 2 bytes at 10, and 2 is returned.
    if (f->ShortWrite && size > 1) {
      RememberOpen(fd);
      return PosixFiles().WriteAt(fd, data, size / 2, offset);
    }
    errno = f->Errno;
    return -1;
  }
  RememberOpen(fd);
  return PosixFiles().WriteAt(fd, data, size, offset);
}

int FaultyFileSystem::Truncate(int fd, off_t size) {
  if (const FileFault* f = Count(FileCall::Truncate, PathOf(fd))) {
    errno = f->Errno;
    return -1;
  }
  RememberOpen(fd);
  return PosixFiles().Truncate(fd, size);
}

int FaultyFileSystem::Sync(int fd) {
  // A failed Sync leaves the records as they were, so a crash after it still loses the unsynced
  // bytes.
  if (const FileFault* f = Count(FileCall::Sync, PathOf(fd))) {
    errno = f->Errno;
    return -1;
  }
  int synced = PosixFiles().Sync(fd);
  if (synced == 0) NoteSync(fd);
  return synced;
}

int FaultyFileSystem::Close(int fd) {
  // A copy, because the erase below destroys the string that PathOf refers to.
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

// Counted as an open for writing, so it moves the count that such faults go by.
int FaultyFileSystem::MayWrite(int fd) {
  if (const FileFault* f = Count(FileCall::OpenForWriting, PathOf(fd))) {
    errno = f->Errno;
    return -1;
  }
  return PosixFiles().MayWrite(fd);
}

bool FaultyFileSystem::ListAttributes(int fd, std::vector<std::string>& names) {
  return PosixFiles().ListAttributes(fd, names);
}

bool FaultyFileSystem::GetAttribute(int fd, const std::string& name, std::string& value) {
  return PosixFiles().GetAttribute(fd, name, value);
}

int FaultyFileSystem::SetAttribute(int fd, const std::string& name, const std::string& value) {
  if (const FileFault* f = Count(FileCall::ChangeAttributes, PathOf(fd))) {
    errno = f->Errno;
    return -1;
  }
  return PosixFiles().SetAttribute(fd, name, value);
}

int FaultyFileSystem::RemoveAttribute(int fd, const std::string& name) {
  if (const FileFault* f = Count(FileCall::ChangeAttributes, PathOf(fd))) {
    errno = f->Errno;
    return -1;
  }
  return PosixFiles().RemoveAttribute(fd, name);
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

// The fault goes by the target, so an Under that covers only the source does not catch the rename.
int FaultyFileSystem::Rename(const std::string& from, const std::string& to) {
  if (const FileFault* f = Count(FileCall::Rename, to)) {
    errno = f->Errno;
    return -1;
  }
  // Both names change, the source to nothing and the target to another file, so both are recorded
  // while they still hold the old state.
  NoteName(from);
  NoteName(to);
  return PosixFiles().Rename(from, to);
}

int FaultyFileSystem::RenameNoReplace(const std::string& from, const std::string& to) {
  if (const FileFault* f = Count(FileCall::Rename, to)) {
    errno = f->Errno;
    return -1;
  }
  NoteName(from);
  NoteName(to);
  return PosixFiles().RenameNoReplace(from, to);
}

int FaultyFileSystem::ExchangeNames(const std::string& first, const std::string& second) {
  // Only the second name is matched against the faults, though both names change.
  if (const FileFault* f = Count(FileCall::Rename, second)) {
    errno = f->Errno;
    return -1;
  }
  NoteName(first);
  NoteName(second);
  return PosixFiles().ExchangeNames(first, second);
}

int FaultyFileSystem::Unlink(const std::string& path) {
  const FileFault* f = Count(FileCall::Unlink, path);
  if (f != nullptr && !LookupFailsFirst(FileCall::Unlink, path)) {
    errno = f->Errno;
    return -1;
  }
  NoteName(path);
  return PosixFiles().Unlink(path);
}

int FaultyFileSystem::MakeDirectory(const std::string& path, mode_t mode) {
  const FileFault* f = Count(FileCall::MakeDirectory, path);
  if (f != nullptr && !LookupFailsFirst(FileCall::MakeDirectory, path)) {
    errno = f->Errno;
    return -1;
  }
  // A new directory is recorded as a name that stood for nothing; until its parent is synced,
  // Crash removes it with all it holds.
  NoteName(path);
  return PosixFiles().MakeDirectory(path, mode);
}

bool FaultyFileSystem::ListDirectory(const std::string& dir, std::vector<std::string>& names) {
  return PosixFiles().ListDirectory(dir, names);
}

FaultyFileSystem& InstallFaultyFileSystem() {
  auto files = std::make_unique<FaultyFileSystem>();
  // Taken before the move, which hands over the pointer but leaves the object where it is. The
  // reference holds as long as the installed object lives.
  FaultyFileSystem& faulty = *files;
  InstallFileSystem(std::move(files));
  return faulty;
}

}  // namespace platform
