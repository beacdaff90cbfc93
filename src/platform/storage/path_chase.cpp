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

ChasedPath ChasePath(int start, const std::string& startName, const std::string& path,
                     bool followLast, const ChaseRules& rules) {
  std::deque<std::string> names = Names(path);
  bool absolute = !path.empty() && path[0] == '/';
  UniqueFd at(
      openat(absolute ? AT_FDCWD : start, absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC),
      UniqueFd::Closing::Host);
  if (!at.Valid()) return Failed(errno);
  std::string reached = absolute ? "/" : startName;
  int links = 0;
  while (!names.empty()) {
    std::string name = names.front();
    names.pop_front();
    if (name == ".") continue;
    bool last = names.empty();
    if (name == "..") {
      // The folder above the one reached, as the kernel knows it, not as its name says.
      UniqueFd up(openat(at.Get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC),
                  UniqueFd::Closing::Host);
      if (!up.Valid()) return Failed(errno);
      at = std::move(up);
      reached = Joined(reached, "..");
      continue;
    }
    PathStep step;
    step.Path = Joined(reached, name);
    step.Within = reached;
    if (fstat(at.Get(), &step.Folder) != 0) return Failed(errno);
    UniqueFd entry(OpenName(at.Get(), name, O_PATH | O_CLOEXEC), UniqueFd::Closing::Host);
    bool missing = !entry.Valid() && errno == ENOENT && last;
    if (!entry.Valid() && !missing) return Failed(errno);
    // A name not there yet is one to make: as made by this process, it is its own.
    if (missing) {
      step.Entry = step.Folder;
      step.Entry.st_mode = S_IFREG;
      step.Entry.st_uid = geteuid();
    } else if (fstat(entry.Get(), &step.Entry) != 0) {
      return Failed(errno);
    }
    if (rules.Steps != nullptr && !missing) rules.Steps->push_back(step);
    if (rules.Guarded) {
      if (std::string why = UnsafeStep(step, rules.Trusted); !why.empty()) {
        ChasedPath refused = Failed(EACCES);
        refused.Unsafe = why;
        return refused;
      }
    }
    bool link = !missing && S_ISLNK(step.Entry.st_mode);
    if (last && !(link && followLast)) {
      ChasedPath found;
      found.Directory = std::move(at);
      found.Leaf = name;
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
        UniqueFd root(openat(AT_FDCWD, "/", O_PATH | O_DIRECTORY | O_CLOEXEC),
                      UniqueFd::Closing::Host);
        if (!root.Valid()) return Failed(errno);
        at = std::move(root);
        reached = "/";
      }
      // A relative target goes on from the folder that holds the link.
      continue;
    }
    if (!S_ISDIR(step.Entry.st_mode)) return Failed(ENOTDIR);
    at = std::move(entry);
    reached = step.Path;
  }
  // Nothing but "." and ".." (or nothing at all): the folder reached itself.
  ChasedPath here;
  here.Directory = std::move(at);
  here.Leaf = ".";
  return here;
}

}  // namespace platform
