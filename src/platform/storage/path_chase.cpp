#include "platform/storage/path_chase.h"

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/openat2.h>
#include <pwd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <deque>

namespace platform {
namespace {

// As many links as the kernel follows in one path: a longer chain names nothing.
constexpr int kMostLinks = 40;

// False once the kernel answered that it has no openat2, so it is not asked again.
bool haveOpenat2 = true;

std::deque<std::string> Names(const std::string& path) {
  std::deque<std::string> names;
  size_t at = 0;
  while (at <= path.size()) {
    size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    if (slash > at) names.push_back(path.substr(at, slash - at));
    at = slash + 1;
  }
  return names;
}

std::string Joined(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder == ".") return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// The link's target; false with errno set.
bool TargetOf(int link, std::string& target) {
  std::string buffer(256, '\0');
  for (;;) {
    ssize_t n = readlinkat(link, "", buffer.data(), buffer.size());
    if (n < 0) return false;
    if (static_cast<size_t>(n) < buffer.size()) {
      target = buffer.substr(0, static_cast<size_t>(n));
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

bool IsTrusted(uid_t uid, const std::vector<uid_t>& trusted) {
  return uid == 0 || std::find(trusted.begin(), trusted.end(), uid) != trusted.end();
}

bool OthersMayWrite(const struct stat& st) {
  return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// "the group bbs" or "others": who besides its owner may write a folder.
std::string WritersOf(const struct stat& st) {
  if (st.st_mode & S_IWOTH) return "everyone";
  return "the group " + GroupName(st.st_gid);
}

ChasedPath Failed(int error) {
  ChasedPath failed;
  failed.Errno = error;
  return failed;
}

// Where a walk is: the folder it is in (borrowed from the caller, or opened by the walk and
// owned), and that folder's stat while one taken before may stand for a fresh look.
struct Place {
  int At = -1;
  UniqueFd Owned{-1, UniqueFd::Closing::Host};
  struct stat Stat {};
  bool StatStands = false;

  // A stat taken earlier stands for a fresh one only while the folder's owner is root or
  // a user the walk trusts: no one else can change the owner or the mode of a folder (only
  // its owner and root may chmod it, only root may chown it), so no one the walk guards
  // against can have made it writable since. Any other owner is looked at afresh (and a
  // guarded walk then refuses its names).
  void Keep(const struct stat* st, const ChaseRules& rules) {
    StatStands = st != nullptr && IsTrusted(st->st_uid, rules.Trusted);
    if (StatStands) Stat = *st;
  }
  void Borrow(int fd, const struct stat* st, const ChaseRules& rules) {
    At = fd;
    Owned = UniqueFd(-1, UniqueFd::Closing::Host);
    Keep(st, rules);
  }
  void Enter(UniqueFd folder, const struct stat* st, const ChaseRules& rules) {
    Owned = std::move(folder);
    At = Owned.Get();
    Keep(st, rules);
  }
  bool Root() {
    UniqueFd root(openat(AT_FDCWD, "/", O_PATH | O_DIRECTORY | O_CLOEXEC), UniqueFd::Closing::Host);
    if (!root.Valid()) return false;
    Owned = std::move(root);
    At = Owned.Get();
    StatStands = false;
    return true;
  }
  // The folder's stat: the one that stands, or a fresh fstat; false with errno set.
  bool LookedAt(struct stat& folder, const ChaseRules& rules) {
    // AT_EMPTY_PATH takes AT_FDCWD as well, for a walk from the current directory.
    if (!StatStands) {
      if (fstatat(At, "", &Stat, AT_EMPTY_PATH) != 0) return false;
      StatStands = IsTrusted(Stat.st_uid, rules.Trusted);
    }
    folder = Stat;
    return true;
  }
};

}  // namespace

std::string UserName(uid_t uid) {
  const passwd* pw = getpwuid(uid);
  if (pw != nullptr) return pw->pw_name;
  return "uid " + std::to_string(uid);
}

std::string GroupName(gid_t gid) {
  const group* gr = getgrgid(gid);
  if (gr != nullptr) return gr->gr_name;
  return "gid " + std::to_string(gid);
}

int OpenName(int folder, const std::string& name, int flags, mode_t mode) {
  if (haveOpenat2 && name != "..") {
    open_how how{};
    how.flags = static_cast<uint64_t>(flags) | O_NOFOLLOW;
    how.mode = (flags & O_CREAT) ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    long fd = syscall(SYS_openat2, folder, name.c_str(), &how, sizeof how);
    // openat2 refuses a last name that is a link with ELOOP, as O_NOFOLLOW does. A kernel
    // without it answers ENOSYS; a container's seccomp filter of before openat2 may answer
    // EPERM for it, which openat then tells apart from a real refusal.
    if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) return static_cast<int>(fd);
    if (errno == ENOSYS) haveOpenat2 = false;
  }
  return openat(folder, name.c_str(), flags | O_NOFOLLOW, mode);
}

std::string UnsafeStep(const PathStep& step, const std::vector<uid_t>& trusted) {
  const struct stat& folder = step.Folder;
  const struct stat& entry = step.Entry;
  std::string within = step.Within.empty() ? "." : step.Within;
  if (!IsTrusted(folder.st_uid, trusted))
    return within + " belongs to " + UserName(folder.st_uid) + ", who may put anything at " +
           step.Path;
  // A sticky folder (/tmp) lets its writers swap only their own names.
  if (OthersMayWrite(folder) && (!(folder.st_mode & S_ISVTX) || !IsTrusted(entry.st_uid, trusted)))
    return within + " may be written by " + WritersOf(folder) + ", who may put anything at " +
           step.Path;
  if ((S_ISLNK(entry.st_mode) || S_ISDIR(entry.st_mode)) && !IsTrusted(entry.st_uid, trusted))
    return std::string(S_ISLNK(entry.st_mode) ? "the link " : "the folder ") + step.Path +
           " belongs to " + UserName(entry.st_uid);
  return "";
}

ChasedPath FolderItself(int folder, bool keepNamed) {
  ChasedPath itself;
  itself.Directory = folder;
  itself.Leaf = ".";
  itself.Exists = true;
  if (!keepNamed) return itself;
  itself.Named =
      UniqueFd(OpenName(folder, ".", O_PATH | O_DIRECTORY | O_CLOEXEC), UniqueFd::Closing::Host);
  if (!itself.Named.Valid() || fstat(itself.Named.Get(), &itself.Entry) != 0) return Failed(errno);
  return itself;
}

ChasedPath ChasePath(int start, const std::string& startName, const std::string& path,
                     bool followLast, const ChaseRules& rules) {
  std::deque<std::string> names = Names(path);
  Place place;
  if (!path.empty() && path[0] == '/') {
    if (!place.Root()) return Failed(errno);
  } else {
    place.Borrow(start, rules.StartStat, rules);
  }
  std::string reached = place.Owned.Valid() ? "/" : startName;
  // Only a guarded walk, or one that reports its steps, reads the folders' stats.
  bool lookAtFolders = rules.Guarded || rules.Steps != nullptr;
  int links = 0;
  while (!names.empty()) {
    std::string name = names.front();
    names.pop_front();
    if (name == ".") continue;
    bool last = names.empty();
    if (name == "..") {
      // The folder above the one reached, as the kernel knows it, not as its name says.
      UniqueFd up(openat(place.At, "..", O_PATH | O_DIRECTORY | O_CLOEXEC),
                  UniqueFd::Closing::Host);
      if (!up.Valid()) return Failed(errno);
      place.Enter(std::move(up), nullptr, rules);
      reached = Joined(reached, "..");
      continue;
    }
    PathStep step;
    step.Path = Joined(reached, name);
    step.Within = reached;
    if (lookAtFolders) {
      if (!place.LookedAt(step.Folder, rules)) return Failed(errno);
    }
    UniqueFd entry(-1, UniqueFd::Closing::Host);
    bool missing = false;
    // A folder to enter, a link to follow and a name to hand back are looked at through a
    // descriptor of their own, so that what is used next is what was looked at. A last
    // name that is only to be known needs no descriptor: one fstatat looks at it alike.
    bool throughDescriptor = !last || rules.KeepNamed;
    if (!throughDescriptor) {
      if (fstatat(place.At, name.c_str(), &step.Entry, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) return Failed(errno);
        missing = true;
      } else {
        throughDescriptor = followLast && S_ISLNK(step.Entry.st_mode);
      }
    }
    if (throughDescriptor) {
      entry = UniqueFd(OpenName(place.At, name, O_PATH | O_CLOEXEC), UniqueFd::Closing::Host);
      missing = !entry.Valid() && errno == ENOENT && last;
      if (!entry.Valid() && !missing) return Failed(errno);
      if (entry.Valid() && fstat(entry.Get(), &step.Entry) != 0) return Failed(errno);
    }
    if (rules.Steps != nullptr && !missing) rules.Steps->push_back(step);
    if (rules.Guarded) {
      // A name not there yet is one to make: as made by this process, it is its own.
      if (missing) {
        step.Entry = step.Folder;
        step.Entry.st_mode = S_IFREG;
        step.Entry.st_uid = geteuid();
      }
      if (std::string why = UnsafeStep(step, rules.Trusted); !why.empty()) {
        ChasedPath refused = Failed(EACCES);
        refused.Unsafe = why;
        return refused;
      }
    }
    bool link = !missing && S_ISLNK(step.Entry.st_mode);
    if (last && !(link && followLast)) {
      ChasedPath found;
      found.Directory = place.At;
      found.Opened = std::move(place.Owned);
      found.Leaf = name;
      found.Exists = !missing;
      if (!missing) found.Entry = step.Entry;
      found.Named = std::move(entry);
      return found;
    }
    if (link) {
      if (++links > kMostLinks) return Failed(ELOOP);
      std::string target;
      if (!TargetOf(entry.Get(), target)) return Failed(errno);
      if (target.empty()) return Failed(ENOENT);
      std::deque<std::string> more = Names(target);
      names.insert(names.begin(), more.begin(), more.end());
      if (target[0] == '/') {
        if (!place.Root()) return Failed(errno);
        reached = "/";
      }
      // A relative target goes on from the folder that holds the link.
      continue;
    }
    if (!S_ISDIR(step.Entry.st_mode)) return Failed(ENOTDIR);
    place.Enter(std::move(entry), &step.Entry, rules);
    reached = step.Path;
  }
  // Nothing but "." and ".." (or nothing at all): the folder reached itself.
  ChasedPath here = FolderItself(place.At, rules.KeepNamed);
  if (here.Errno == 0) here.Opened = std::move(place.Owned);
  return here;
}

}  // namespace platform
