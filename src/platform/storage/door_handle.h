// The door, found once and then held. The door directory (the current one, or what -C
// names) is walked to name by name and held as a descriptor, and so is each of its folders
// (CTL, HELP) through whatever links lead to it; from then on every name of the door that
// storage reads, makes, renames or removes is reached from those descriptors, one name at a
// time (path_chase.h), so no folder on the way is looked up twice by name and nothing
// swapped there afterwards can lead a write elsewhere.
//
// Run as root, the program learns on the way who owns every folder and link that leads to
// the door and its folders (the user to work as, see process/door_owner.h), and refuses a
// door where any of them may be written by a group or by others: whoever may write it may
// put a link there for root to follow. Once the user to work as is known, every later walk
// is guarded (path_chase.h): a link or folder that only another user could have placed is
// not followed, and the refusal is kept to be named (LastUnsafeStep).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/process/door_owner.h"
#include "platform/storage/path_chase.h"

namespace platform {

struct DoorOpening {
  bool Opened = false;
  // Not opened: the directory of the -C list that could not be entered, and why (errno).
  std::string Failing;
  int Errno = 0;
  // Run as root: who owns the door and each folder and link on the way to it and to its
  // folders, in the order met.
  std::vector<OwnedPart> Owned;
  // Run as root: the lines for stderr when a part of the door may be written by others
  // than its owner (each line ending in a line feed); "" otherwise.
  std::string Refusal;
};

// Walks to the door: the current directory, or each of `directories` in turn, each from
// the one before (as -C does), and holds it; it becomes the current directory as well.
DoorOpening OpenDoor(const std::vector<std::string>& directories);
// Holds the door's `folders` (host names in the door, as CTL and HELP), each through
// whatever links lead to it; one that does not exist yet is held once it is first reached.
// Run as root, adds their owners to `opening` and checks who may write them.
void HoldDoorFolders(const std::vector<std::string>& folders, DoorOpening& opening);
// From now on every walk is guarded, trusting root and `worksAs`, the user the program now
// works as (root itself, or the door's owner it became).
void GuardDoor(uid_t worksAs);
// Forgets the door and its folders (tests): names are reached from the current directory
// again, unguarded.
void CloseDoor();
bool DoorHeld();
// True when `name` is the host name of a folder of the door held by now (as CTL): a name
// in it is reached from the folder held, whatever `name` has come to lead to since.
bool HoldsFolder(const std::string& name);

// Where `path` leads: a name of the door (relative, "CTL/_GSET.DBF") from the held door
// and folders, an absolute one from "/", every step looked at as ChasePath does; before a
// door is held, from the current directory. Leaf "." names the folder itself. With
// `keepNamed`, Named holds what the walk ended at. The result's Directory may be the held
// door or folder itself: it stays valid until CloseDoor.
ChasedPath ReachPath(const std::string& path, bool followLast, bool keepNamed = false);
// The sentence of the last guarded walk that refused a step, "" when none did.
const std::string& LastUnsafeStep();

}  // namespace platform
