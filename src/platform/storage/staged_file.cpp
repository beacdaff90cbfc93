#include "platform/storage/staged_file.h"

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/process/host_paths.h"
#include "platform/storage/file_system.h"

namespace platform {
namespace {

constexpr char kStagedPrefix[] = ".veldconf-";
constexpr size_t kStagedPrefixLength = sizeof kStagedPrefix - 1;
constexpr size_t kUniqueLength = 6;  // the "XXXXXX" that mkstemp fills in
// As the kernel: a chain of more links than this is a loop.
constexpr int kMaxLinks = 40;

// The process's file creation mask; reading it means setting it, so it is set back at once.
mode_t UmaskNow() {
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}

bool IsUniqueChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The ACL of a file is an extended attribute like any other; its default ACL, which only
// directories have, is one too.
constexpr char kAccessAcl[] = "system.posix_acl_access";

// The attributes that NoteRootsAttributes found, by file.
struct RootsAttributes {
  dev_t Device;
  ino_t Inode;
  std::vector<std::string> Names;
};
std::vector<RootsAttributes> rootsAttributes;

// Those of the noted attributes of the file `st` that are not among `seen`.
void AddUnseen(const struct stat& st, const std::vector<std::string>& seen,
               std::vector<std::string>& unkept) {
  for (const RootsAttributes& noted : rootsAttributes) {
    if (noted.Device != st.st_dev || noted.Inode != st.st_ino) continue;
    for (const std::string& name : noted.Names)
      if (std::find(seen.begin(), seen.end(), name) == seen.end()) unkept.push_back(name);
  }
}

std::string UserName(uid_t user) {
  struct passwd* entry = getpwuid(user);
  return entry != nullptr ? entry->pw_name : std::to_string(user);
}

std::string GroupName(gid_t group) {
  struct group* entry = getgrgid(group);
  return entry != nullptr ? entry->gr_name : std::to_string(group);
}

// Gives `to` the extended attributes of `from` and only those: an ACL that the new file
// inherited from its directory's default goes, as the old file had none. The names of
// attributes that this process may not set (trusted.*, a security label it may not give),
// and that the new file does not hold as they are already, go to `unkept`. Returns 0 or
// errno.
int CopyExtendedAttributes(int from, int to, std::vector<std::string>& unkept) {
  std::vector<std::string> names, theirs;
  if (!Files().ListAttributes(from, names) || !Files().ListAttributes(to, theirs)) return errno;
  struct stat st;
  if (!rootsAttributes.empty() && Files().FileStat(from, &st) == 0) AddUnseen(st, names, unkept);
  for (const std::string& name : theirs) {
    if (std::find(names.begin(), names.end(), name) != names.end()) continue;
    if (Files().RemoveAttribute(to, name) != 0 && (name == kAccessAcl || errno != EPERM)) {
      return errno;
    }
  }
  for (const std::string& name : names) {
    std::string value;
    if (!Files().GetAttribute(from, name, value)) {
      if (errno == ENODATA) continue;  // removed meanwhile
      return errno;
    }
    if (Files().SetAttribute(to, name, value) == 0) continue;
    bool mayNotSet = errno == EPERM || errno == ENOTSUP || errno == EACCES;
    if (!mayNotSet) return errno;
    std::string theirs;
    if (!Files().GetAttribute(to, name, theirs) || theirs != value) unkept.push_back(name);
  }
  return 0;
}

SaveLoss lastLoss;
// The width of the screen's report, which the remedy's lines must fit.
constexpr size_t kReportWidth = 80;

// What the new file `made` lacks of `old` (fstat of each), with the attributes `unkept`
// and `path` the final name for the remedy: kWouldLose with lastLoss set, or 0.
int Losses(const struct stat& old, const struct stat& made, const std::vector<std::string>& unkept,
           const std::string& path) {
  std::vector<std::string> what, remedies;
  const std::string me = UserName(geteuid());
  if (made.st_uid != old.st_uid) {
    what.push_back("its owner " + UserName(old.st_uid));
    remedies.push_back("run veldconf as " + UserName(old.st_uid) + ", or chown " + me + " " + path);
  }
  if (made.st_gid != old.st_gid) {
    what.push_back("its group " + GroupName(old.st_gid));
    remedies.push_back("chgrp " + path + " to a group of " + me + "'s, or add " + me +
                       " to the group " + GroupName(old.st_gid));
  } else if ((made.st_mode & 07777) != (old.st_mode & 07777)) {
    // Only the set-group-ID bit is ever refused to the file's owner (a group it is not in).
    what.push_back("its mode bits");
    remedies.push_back("chmod g-s " + path);
  }
  if (!unkept.empty()) {
    what.push_back(std::string(unkept.size() == 1 ? "its attribute " : "its attributes ") +
                   Listed(unkept));
    std::string removals;
    for (const std::string& name : unkept) removals += " -x " + name;
    remedies.push_back("remove what may go (setfattr" + removals + " " + path +
                       "), or save as a user who may set it");
  }
  if (what.empty()) return 0;
  lastLoss = {Listed(what) + " in a save as " + me,
              WrappedAt("To save it: " + Listed(remedies) + ".", kReportWidth)};
  return kWouldLose;
}

// Reads the whole file behind `fd` from its start. Returns 0 or errno.
int ReadWhole(int fd, std::string& bytes) {
  bytes.clear();
  char block[64 * 1024];
  for (off_t offset = 0;;) {
    ssize_t n = Files().ReadAt(fd, block, sizeof block, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    bytes.append(block, static_cast<size_t>(n));
    offset += n;
  }
}

// Makes the file behind `fd` hold exactly `bytes`, flushed. Returns 0, errno or kShortWrite.
int Overwrite(int fd, const std::string& bytes) {
  int err = WriteAt(fd, bytes.data(), bytes.size(), 0);
  if (err == 0 && Files().Truncate(fd, static_cast<off_t>(bytes.size())) != 0) err = errno;
  if (err == 0 && Files().Sync(fd) != 0) err = errno;
  return err;
}

}  // namespace

StagedFile::~StagedFile() {
  fd_.Close();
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
  fd_ = UniqueFd(Files().MakeTemporary(pattern));
  if (!fd_.Valid()) return errno;
  temp_path_ = pattern;
  if (Files().ChangeMode(fd_.Get(), mode & ~UmaskNow()) != 0) return errno;
  return 0;
}

int StagedFile::BeginReplacing(const std::string& finalHostPath, const struct stat& loaded) {
  replacing_ = true;
  loaded_device_ = loaded.st_dev;
  loaded_inode_ = loaded.st_ino;
  final_path_ = FollowLinks(finalHostPath);
  // The file the name leads to now, opened without waiting and without writing: whatever
  // was put in its place (a device, a FIFO) is only looked at.
  UniqueFd old(Files().Open(final_path_, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!old.Valid()) return errno == ENOENT || errno == ELOOP ? kNotTheLoadedFile : errno;
  struct stat st;
  std::vector<std::string> unkept;
  int err = 0;
  if (Files().FileStat(old.Get(), &st) != 0) {
    err = errno;
  } else if (IsLoadedFile(st) && st.st_nlink > 1) {
    // A new file takes only this one name: the file's other names would keep the old bytes.
    lastLoss = {"its other names (it has " + std::to_string(st.st_nlink) + ", hard links)",
                WrappedAt("To save it: give it one name (find / -samefile " + final_path_ +
                              " lists the others), then save again.",
                          kReportWidth)};
    err = kWouldLose;
  } else if (!IsLoadedFile(st) || st.st_ctim.tv_sec != loaded.st_ctim.tv_sec ||
             st.st_ctim.tv_nsec != loaded.st_ctim.tv_nsec) {
    // The change time too: a file removed since it was read, its descriptor closed, may
    // leave its inode number to a new file, which was made later.
    err = kNotTheLoadedFile;
  } else if (Files().MayWrite(old.Get()) != 0) {
    // A rename needs only the directory's write permission: a file that may not be
    // written is not replaced either.
    err = errno;
  }
  if (err == 0) {
    std::string pattern = DirectoryOf(final_path_) + "/" + kStagedPrefix + "XXXXXX";
    fd_ = UniqueFd(Files().MakeTemporary(pattern));
    if (!fd_.Valid()) err = errno;
    if (fd_.Valid()) temp_path_ = pattern;
  }
  if (err == 0) {
    // The owner first: a change of owner clears the set-id bits, and the ACL before the
    // mode, as setting an ACL sets the group bits of the mode from its mask.
    if (Files().ChangeOwner(fd_.Get(), st.st_uid, st.st_gid) != 0) {
      Files().ChangeOwner(fd_.Get(), static_cast<uid_t>(-1), st.st_gid);
    }
    err = CopyExtendedAttributes(old.Get(), fd_.Get(), unkept);
  }
  if (err == 0 && Files().ChangeMode(fd_.Get(), st.st_mode & 07777) != 0) err = errno;
  // What the host did not let this process give the new file is told, never dropped.
  struct stat made;
  if (err == 0 && Files().FileStat(fd_.Get(), &made) != 0) err = errno;
  if (err == 0) err = Losses(st, made, unkept, final_path_);
  return err;
}

const SaveLoss& LastSaveLoss() {
  return lastLoss;
}

std::string Listed(const std::vector<std::string>& items) {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
    text += items[i];
  }
  return text;
}

std::string WrappedAt(const std::string& text, size_t width) {
  std::string out;
  size_t lineStart = 0;
  for (size_t at = 0; at <= text.size(); ++at) {
    if (at < text.size() && text[at] != '\n') continue;
    std::string line = text.substr(lineStart, at - lineStart);
    while (line.size() > width) {
      size_t cut = line.rfind(' ', width);
      if (cut == std::string::npos || cut == 0) break;
      out += line.substr(0, cut) + "\n";
      line = line.substr(cut + 1);
    }
    out += line;
    if (at < text.size()) out += "\n";
    lineStart = at + 1;
  }
  return out;
}

void NoteRootsAttributes(const std::vector<std::string>& hostPaths) {
  rootsAttributes.clear();
  for (const std::string& path : hostPaths) {
    char names[64 * 1024];
    ssize_t size = llistxattr(path.c_str(), names, sizeof names);
    RootsAttributes noted{};
    for (ssize_t at = 0; size > 0 && at < size;) {
      std::string name(names + at);
      at += static_cast<ssize_t>(name.size()) + 1;
      if (name.rfind("trusted.", 0) == 0 || name.rfind("security.", 0) == 0)
        noted.Names.push_back(name);
    }
    // Only a file with such attributes is looked at further (most have none): which file
    // it is, and that it is a file at all, as a save would find it.
    struct stat st;
    if (noted.Names.empty() || lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    noted.Device = st.st_dev;
    noted.Inode = st.st_ino;
    rootsAttributes.push_back(std::move(noted));
  }
}

bool StagedFile::IsLoadedFile(const struct stat& st) const {
  return S_ISREG(st.st_mode) && st.st_dev == loaded_device_ && st.st_ino == loaded_inode_;
}

int StagedFile::Write(const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = Files().Write(fd_.Get(), data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return kShortWrite;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

int StagedFile::Flush() {
  if (Files().Sync(fd_.Get()) != 0) return errno;
  return fd_.Close() != 0 ? errno : 0;
}

int StagedFile::Rename(bool replace) {
  int err = replacing_ ? RenameLoaded() : RenameNew(replace);
  if (err != 0 || placed_ == Placed::InPlace) return err;
  // Until the directory is on the disk, a power cut may still bring the old name back: a
  // save is done only then, and one that is not is undone.
  err = SyncDirectoryOf(final_path_);
  directory_flush_failed_ = err != 0;
  if (err != 0) PutBack();
  return err;
}

int StagedFile::RenameNew(bool replace) {
  struct stat st;
  bool there = Files().LinkStat(final_path_, &st) == 0;
  // A file replaced is put aside by an exchange of names, so that it can still be put back.
  if (replace && there && Files().ExchangeNames(temp_path_, final_path_) == 0) {
    placed_ = Placed::Exchanged;
    return 0;
  }
  int renamed = replace ? Files().Rename(temp_path_, final_path_)
                        : Files().RenameNoReplace(temp_path_, final_path_);
  if (renamed != 0) return errno;  // the destructor removes the temporary file
  temp_path_.clear();
  placed_ = there ? Placed::Renamed : Placed::Made;
  return 0;
}

int StagedFile::RenameLoaded() {
  if (Files().ExchangeNames(temp_path_, final_path_) != 0) {
    if (errno == EBUSY) return WriteInPlace();
    if (errno == ENOENT) return kNotTheLoadedFile;  // the name is gone
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system that cannot exchange names: the name is checked just before a plain
    // rename, which leaves no old file to put back.
    struct stat st;
    if (Files().LinkStat(final_path_, &st) != 0 || !IsLoadedFile(st)) return kNotTheLoadedFile;
    if (Files().Rename(temp_path_, final_path_) != 0) {
      return errno == EBUSY ? WriteInPlace() : errno;
    }
    temp_path_.clear();
    placed_ = Placed::Renamed;
    return 0;
  }
  // What the exchange put aside is what stood at the name: it must be the loaded file.
  // Anything else (a link put there since) gets its name back, untouched, its target
  // never written.
  struct stat aside;
  if (Files().LinkStat(temp_path_, &aside) != 0 || !IsLoadedFile(aside)) {
    Files().ExchangeNames(temp_path_, final_path_);
    return kNotTheLoadedFile;
  }
  placed_ = Placed::Exchanged;
  return 0;
}

int StagedFile::WriteInPlace() {
  // A mount point (a single file bound into the door, as containers give it) takes no new
  // file in its place: its own bytes are rewritten. That is not whole at every moment, but
  // it is flushed before the save counts, and the old bytes are kept to put back.
  int out = Files().Open(final_path_, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (out < 0) return errno;
  int in = -1;
  struct stat st;
  std::string bytes;
  int err = 0;
  if (Files().FileStat(out, &st) != 0) {
    err = errno;
  } else if (!IsLoadedFile(st)) {
    err = kNotTheLoadedFile;
  } else if ((in = Files().Open(temp_path_, O_RDONLY | O_NONBLOCK | O_CLOEXEC)) < 0) {
    err = errno;
  }
  if (err == 0) err = ReadWhole(out, old_bytes_);
  if (err == 0) err = ReadWhole(in, bytes);
  if (err == 0) {
    err = Overwrite(out, bytes);
    if (err != 0) Overwrite(out, old_bytes_);  // a write cut short is undone where it can be
  }
  if (in >= 0) Files().Close(in);
  if (Files().Close(out) != 0 && err == 0) err = errno;
  if (err != 0) return err;
  Files().Unlink(temp_path_);
  temp_path_.clear();
  placed_ = Placed::InPlace;
  return 0;
}

int StagedFile::PutBack() {
  if (placed_ == Placed::Exchanged) {
    if (Files().ExchangeNames(temp_path_, final_path_) != 0) return errno;
    placed_ = Placed::No;
    return SyncDirectoryOf(final_path_);
  }
  if (placed_ == Placed::InPlace) {
    int out = Files().Open(final_path_, O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (out < 0) return errno;
    int err = Overwrite(out, old_bytes_);
    if (Files().Close(out) != 0 && err == 0) err = errno;
    if (err == 0) placed_ = Placed::No;
    return err;
  }
  if (placed_ == Placed::Made) {
    // Nothing had the name: the new file goes.
    if (Files().Unlink(final_path_) != 0) return errno;
    placed_ = Placed::No;
    return SyncDirectoryOf(final_path_);
  }
  // A plain rename removed the old file: there is nothing left to put back.
  return placed_ == Placed::No ? 0 : ENOTRECOVERABLE;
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

int SyncDirectoryOf(const std::string& hostPath) {
  int fd = Files().Open(DirectoryOf(hostPath), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A directory this process may search and write but not read cannot be opened to flush.
  if (fd < 0) return errno == EACCES ? 0 : errno;
  int err = Files().Sync(fd) == 0 || errno == EINVAL ? 0 : errno;
  Files().Close(fd);
  return err;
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
