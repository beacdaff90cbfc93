#include "platform/storage/door_handle.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <map>

namespace platform {
namespace {

// A folder held, and its stat as taken when it was held (for a guarded walk from it, see
// ChaseRules::StartStat).
struct HeldFolder {
  UniqueFd Fd{-1, UniqueFd::Closing::Host};
  struct stat Stat {};
};

struct HeldDoor {
  UniqueFd Door{-1, UniqueFd::Closing::Host};
  struct stat DoorStat {};  // taken when first needed
  bool DoorStatTaken = false;
  std::vector<std::string> FolderNames;       // the folders to hold, held or not yet
  std::map<std::string, HeldFolder> Folders;  // by host name in the door
  bool Guarded = false;
  std::vector<uid_t> Trusted;
  std::string LastUnsafe;
  // Run as root: every step met on the way to the door and its folders, and the door's
  // name as given, to learn who owns them and who may write them.
  std::vector<PathStep> Steps;
  std::string Name;
};

HeldDoor held;

// The door's stat, taken when first needed; null when fstat fails.
const struct stat* DoorStat() {
  if (!held.DoorStatTaken) held.DoorStatTaken = fstat(held.Door.Get(), &held.DoorStat) == 0;
  return held.DoorStatTaken ? &held.DoorStat : nullptr;
}

// The stat of the held folder `fd` as `kept` holds it while its owner is root or trusted
// (no one else can have changed its owner or mode since, see ChaseRules::StartStat), else
// a fresh one; false when there is none.
bool HeldStat(int fd, const struct stat* kept, struct stat& st) {
  bool trusted =
      kept != nullptr && (kept->st_uid == 0 || std::find(held.Trusted.begin(), held.Trusted.end(),
                                                         kept->st_uid) != held.Trusted.end());
  if (trusted) {
    st = *kept;
    return true;
  }
  return fstat(fd, &st) == 0;
}

// The rules of a walk from a held folder whose stat is `start`.
ChaseRules Rules(const struct stat* start, bool keepNamed) {
  ChaseRules rules;
  rules.Guarded = held.Guarded;
  rules.Trusted = held.Trusted;
  rules.StartStat = start;
  rules.KeepNamed = keepNamed;
  return rules;
}

// A walk's outcome, its refusal kept to be named.
ChasedPath Kept(ChasedPath chased) {
  if (!chased.Unsafe.empty()) held.LastUnsafe = chased.Unsafe;
  return chased;
}

// The folder `name` of the door, held from its first walk on; null when it is none (yet).
const HeldFolder* FolderHeld(const std::string& name, std::vector<PathStep>* steps) {
  auto found = held.Folders.find(name);
  if (found != held.Folders.end()) return &found->second;
  if (std::find(held.FolderNames.begin(), held.FolderNames.end(), name) == held.FolderNames.end())
    return nullptr;
  ChaseRules rules = Rules(DoorStat(), true);
  rules.Steps = steps;
  ChasedPath chased = Kept(ChasePath(held.Door.Get(), ".", name, true, rules));
  // The folder held is the one the walk looked at, through the descriptor it looked with.
  if (chased.Errno != 0 || !chased.Named.Valid() || !S_ISDIR(chased.Entry.st_mode)) return nullptr;
  HeldFolder& folder = held.Folders[name];
  folder.Fd = std::move(chased.Named);
  folder.Stat = chased.Entry;
  return &folder;
}

void AddOwner(std::vector<OwnedPart>& owned, const std::string& path, uid_t owner) {
  // A name met twice counts once; a link and the folder it leads to may share a name, and
  // both owners count.
  for (const OwnedPart& part : owned)
    if (part.Path == path && part.Owner == owner) return;
  owned.push_back({path, owner});
}

// What is to be done about `part`, which others may write, in the refusal's words.
std::string RefusalFor(const std::string& named, const struct stat& st, uid_t worksAs) {
  // The current directory by the name the sysop knows it by.
  std::string part = named;
  if (part == "." || part.empty()) {
    char here[4096];
    part = getcwd(here, sizeof here) != nullptr ? here : ".";
  }
  bool others = (st.st_mode & S_IWOTH) != 0;
  std::string writers = others ? "everyone" : "the group " + GroupName(st.st_gid);
  std::string user = worksAs != 0 ? UserName(worksAs) : "USER";
  return "veldconf: " + part + " may be written by " + writers + ", not only by its owner " +
         UserName(st.st_uid) +
         ": run as root, veldconf would follow what they put in it.\n"
         "Run veldconf as the door's user (sudo -u " +
         user + " veldconf" + (worksAs != 0 ? "" : ", USER the BBS's user") +
         "), or let only the owner write it (chmod " + (others ? "o-w " : "g-w ") + part + ").\n";
}

bool OthersMayWrite(const struct stat& st) {
  return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

bool IsRootOrUser(uid_t uid, uid_t user) {
  return uid == 0 || uid == user;
}

// The part of `steps` that others may write, as a refusal; "" when there is none. A
// sticky folder (/tmp) is passed where the name in it is root's or `worksAs`'s.
std::string FirstWritable(const std::vector<PathStep>& steps, uid_t worksAs) {
  for (const PathStep& step : steps) {
    if (!OthersMayWrite(step.Folder)) continue;
    if ((step.Folder.st_mode & S_ISVTX) && IsRootOrUser(step.Entry.st_uid, worksAs)) continue;
    return RefusalFor(step.Within.empty() ? "." : step.Within, step.Folder, worksAs);
  }
  return "";
}

// The one user besides root who owns a part, or root when none does (or two do: the drop
// refuses that door itself).
uid_t OnlyOtherOwner(const std::vector<OwnedPart>& owned) {
  uid_t other = 0;
  for (const OwnedPart& part : owned) {
    if (part.Owner == 0 || part.Owner == other) continue;
    if (other != 0) return 0;
    other = part.Owner;
  }
  return other;
}

void Assess(DoorOpening& opening, const std::vector<std::string>& folders) {
  struct stat door;
  if (!HeldStat(held.Door.Get(), DoorStat(), door)) return;
  opening.Owned.clear();
  AddOwner(opening.Owned, held.Name, door.st_uid);
  for (const PathStep& step : held.Steps) {
    AddOwner(opening.Owned, step.Within.empty() ? "." : step.Within, step.Folder.st_uid);
    if (S_ISLNK(step.Entry.st_mode) || S_ISDIR(step.Entry.st_mode))
      AddOwner(opening.Owned, step.Path, step.Entry.st_uid);
  }
  uid_t worksAs = OnlyOtherOwner(opening.Owned);
  opening.Refusal = FirstWritable(held.Steps, worksAs);
  if (!opening.Refusal.empty()) return;
  // The door and its folders themselves: whoever may write them may put names in them.
  if (OthersMayWrite(door)) {
    opening.Refusal = RefusalFor(held.Name, door, worksAs);
    return;
  }
  for (const std::string& name : folders) {
    auto found = held.Folders.find(name);
    struct stat st;
    if (found == held.Folders.end() || !HeldStat(found->second.Fd.Get(), &found->second.Stat, st))
      continue;
    if (OthersMayWrite(st)) {
      opening.Refusal = RefusalFor(name, st, worksAs);
      return;
    }
  }
}

}  // namespace

DoorOpening OpenDoor(const std::vector<std::string>& directories) {
  CloseDoor();
  DoorOpening opening;
  UniqueFd at(openat(AT_FDCWD, ".", O_PATH | O_DIRECTORY | O_CLOEXEC), UniqueFd::Closing::Host);
  std::string name = ".";
  for (const std::string& directory : directories) {
    ChaseRules rules;
    rules.Steps = &held.Steps;
    rules.KeepNamed = true;
    ChasedPath chased = directory.empty()
                            ? ChasedPath{}
                            : ChasePath(at.Get(), name == "." ? "" : name, directory, true, rules);
    if (directory.empty()) {
      chased.Errno = ENOENT;
    } else if (chased.Errno == 0 && (!chased.Named.Valid() || !S_ISDIR(chased.Entry.st_mode))) {
      chased.Errno = chased.Exists ? ENOTDIR : ENOENT;
    }
    if (chased.Errno != 0) {
      opening.Failing = directory;
      opening.Errno = chased.Errno;
      held.Steps.clear();
      return opening;
    }
    // The next directory is the one the walk looked at, through the descriptor it looked
    // with; the one before it is no longer needed.
    at = std::move(chased.Named);
    name = directory[0] == '/' ? directory : (name == "." ? directory : name + "/" + directory);
  }
  if (!at.Valid() || fchdir(at.Get()) != 0) {
    opening.Failing = directories.empty() ? "." : directories.back();
    opening.Errno = errno;
    held.Steps.clear();
    return opening;
  }
  held.Door = std::move(at);
  held.Name = name;
  opening.Opened = true;
  if (geteuid() == 0) Assess(opening, {});
  return opening;
}

void HoldDoorFolders(const std::vector<std::string>& folders, DoorOpening& opening) {
  if (!held.Door.Valid()) return;
  bool root = geteuid() == 0;
  for (const std::string& name : folders) {
    if (std::find(held.FolderNames.begin(), held.FolderNames.end(), name) == held.FolderNames.end())
      held.FolderNames.push_back(name);
    FolderHeld(name, root ? &held.Steps : nullptr);
  }
  if (root) Assess(opening, folders);
}

void GuardDoor(uid_t worksAs) {
  held.Guarded = true;
  held.Trusted = {worksAs};
}

void CloseDoor() {
  held = HeldDoor{};
}

bool DoorHeld() {
  return held.Door.Valid();
}

bool HoldsFolder(const std::string& name) {
  return held.Folders.count(name) != 0;
}

ChasedPath ReachPath(const std::string& path, bool followLast, bool keepNamed) {
  if (!held.Door.Valid()) {
    ChaseRules rules;
    rules.KeepNamed = keepNamed;
    return ChasePath(AT_FDCWD, ".", path, followLast, rules);
  }
  if (!path.empty() && path[0] == '/')
    return Kept(ChasePath(AT_FDCWD, "/", path, followLast, Rules(nullptr, keepNamed)));
  size_t slash = path.find('/');
  std::string first = path.substr(0, slash);
  std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
  bool inFolder = !rest.empty() && rest.find_first_not_of('/') != std::string::npos;
  if (inFolder || followLast) {
    if (const HeldFolder* folder = FolderHeld(first, nullptr)) {
      if (!inFolder) return FolderItself(folder->Fd.Get(), keepNamed);
      return Kept(
          ChasePath(folder->Fd.Get(), first, rest, followLast, Rules(&folder->Stat, keepNamed)));
    }
  }
  return Kept(ChasePath(held.Door.Get(), ".", path, followLast, Rules(DoorStat(), keepNamed)));
}

const std::string& LastUnsafeStep() {
  return held.LastUnsafe;
}

}  // namespace platform
