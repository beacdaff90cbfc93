// Root in a door that belongs to another user. The BBS runs the door as its own user, and
// that user may make links in the door and its folders: root following them would write,
// create or show files of anyone's. So when the program runs as root and the door belongs
// to another user, it becomes that user (its uid, its group and its supplementary groups,
// for good) before the first file of the door is touched, and works as the door's own
// user would, who can reach only what was theirs already. A door whose parts belong to two
// users other than root is refused: nothing tells which of them the door is.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

enum class DoorOwnerResult {
  Unchanged,  // not root, or a door of root's own: the program goes on as it was started
  Became,     // the process is now the door's owner, with no way back to root
  Refused,    // the door cannot be worked on as one user: Message says why
};

struct DoorOwnerOutcome {
  DoorOwnerResult Result = DoorOwnerResult::Unchanged;
  uid_t Owner = 0;        // Became: the user the process now is
  std::string Name;       // Became: that user's name
  std::string Parts;      // Became: what of the way to the door that user owns (". and HELP")
  bool OwnsDoor = false;  // Became: that user owns the door directory itself
  std::string Message;    // Refused: the lines for stderr, each ending in a line feed
};

// A folder or link on the way to the door or one of its folders, and its owner.
struct OwnedPart {
  std::string Path;  // as reached: the part's own name, or where a link on the way led
  uid_t Owner = 0;
};

// When the process runs as root and `owned` (the door directory first, then every folder
// and link on the way to the door and to its folders, as the door handle met them) belongs
// to one other user besides
// root, becomes that user. Call it before any file of the door is opened; it opens none.
// The outcome is kept for the rest of the run (DoorOwnerTaken).
DoorOwnerOutcome BecomeDoorOwner(const std::vector<OwnedPart>& owned);
// What the last BecomeDoorOwner did: Became, with whom, or Unchanged (before any call too),
// so that a failure met later can name the user the program works as.
const DoorOwnerOutcome& DoorOwnerTaken();

}  // namespace platform
