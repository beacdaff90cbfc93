// A path walked one name at a time through directory descriptors: each name is looked at
// (lstat-like, through O_PATH) before it is entered or followed, and a link's target is
// walked the same way, so the kernel never resolves a name behind the walk's back and what
// the walk ends at is the file it looked at.
//
// A guarded walk (the program run as root) also refuses an unsafe step: entering a folder
// or following a link that someone other than root and the user the program works as could
// have placed there or swapped since. A name in a folder that such a user owns, or that a
// group or others may write (unless the folder is sticky, as /tmp is, and the name belongs
// to root or to the user worked as), or a link or folder of such a user's, is not passed.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/storage/unique_fd.h"

namespace platform {

// One name looked up on the way: a folder entered, a link followed, or the last name.
struct PathStep {
  std::string Path;       // the name as reached: the start's name joined with the names after it
  std::string Within;     // the folder it was looked up in, spelled the same way
  struct stat Entry {};   // the name itself (a link's own, not its target's)
  struct stat Folder {};  // the folder that holds it
};

struct ChaseRules {
  bool Guarded = false;
  std::vector<uid_t> Trusted;              // besides root, for a guarded walk
  std::vector<PathStep>* Steps = nullptr;  // when set, every step of the walk is added here
  // The start folder as fstat saw it when it was held, to stand for a fresh look at it in
  // a guarded walk while its owner is root or trusted (only they can change its owner or
  // mode); null, or another owner, and the walk looks afresh.
  const struct stat* StartStat = nullptr;
  // The caller wants an O_PATH descriptor of what the walk ends at (ChasedPath::Named).
  bool KeepNamed = false;
};

struct ChasedPath {
  // The folder that holds Leaf, an O_PATH descriptor, when Errno is 0: the walk's start
  // itself, which stays the caller's and must outlive this, or a folder the walk opened on
  // the way, which Opened holds.
  int Directory = -1;
  UniqueFd Opened{-1, UniqueFd::Closing::Host};
  std::string Leaf;     // one name in it; "." for that folder itself
  bool Exists = false;  // Leaf was there when it was looked at ("." always is)
  // Leaf as it was looked at: a link's own when the walk did not follow it. For "." only
  // with KeepNamed.
  struct stat Entry {};
  // With KeepNamed, when Leaf exists: an O_PATH descriptor of the very file Entry describes.
  UniqueFd Named{-1, UniqueFd::Closing::Host};
  int Errno = 0;       // why the walk stopped: ENOENT, ENOTDIR, ELOOP, ... or EACCES (Unsafe)
  std::string Unsafe;  // a guarded walk's refusal: the step, in a sentence
};

// Walks `path` from the folder `start` (AT_FDCWD for the current one), whose name in
// messages is `startName`. An absolute path or link target starts again at "/". Every name
// but the last must lead to a folder; the last is followed when it is a link and
// `followLast` is set (through a chain of at most 40 links). The last name need not exist.
// `start` is borrowed, never closed: a result that ends in it names it as its Directory.
ChasedPath ChasePath(int start, const std::string& startName, const std::string& path,
                     bool followLast, const ChaseRules& rules);
// The end of a walk that stops at `folder` itself (Leaf "."), borrowed as ChasePath's start
// is; with `keepNamed`, Named and Entry as ChasePath gives them.
ChasedPath FolderItself(int folder, bool keepNamed);

// Why the step into `entry` from `folder` is unsafe for a guarded walk, in a sentence
// naming `step`; "" when it is safe. `trusted` are the users besides root.
std::string UnsafeStep(const PathStep& step, const std::vector<uid_t>& trusted);

// "bbs" for a user id, or "uid 1234" when it has no name; the same for groups.
std::string UserName(uid_t uid);
std::string GroupName(gid_t gid);

// An O_PATH descriptor of one name in `folder`, never following it when it is a link, by
// openat2 with RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS where the
// kernel has it, else openat with O_NOFOLLOW; -1 with errno set.
int OpenName(int folder, const std::string& name, int flags, mode_t mode = 0);

}  // namespace platform
