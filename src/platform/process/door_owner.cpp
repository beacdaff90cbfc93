#include "platform/process/door_owner.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace platform {
namespace {

std::string UserName(uid_t uid) {
  const passwd* pw = getpwuid(uid);
  if (pw != nullptr) return pw->pw_name;
  return "uid " + std::to_string(uid);
}

DoorOwnerOutcome Refusal(const std::string& why) {
  DoorOwnerOutcome outcome;
  outcome.Result = DoorOwnerResult::Refused;
  outcome.Message = "veldconf: " + why + "\n" +
                    "Run as root, veldconf works as the user that owns the door. Give the door "
                    "and its CTL and HELP\nfolders one owner (chown -R), or run veldconf as that "
                    "user.\n";
  return outcome;
}

// "bbs owns . and HELP, alice owns CTL": who owns what, in the order first met.
std::string OwnersText(const std::vector<OwnedPart>& owned, const std::vector<uid_t>& users) {
  std::string text;
  for (uid_t user : users) {
    std::string parts;
    for (const OwnedPart& part : owned) {
      if (part.Owner != user) continue;
      parts += (parts.empty() ? "" : ", ") + part.Path;
    }
    text += (text.empty() ? "" : "; ") + UserName(user) + " owns " + parts;
  }
  return text;
}

// Becomes `pw` for good: groups first, while the process may still set them, then the
// group and the user ids, real, effective and saved alike. "" when done, else why not.
std::string BecomeUser(const passwd& pw) {
  uid_t uid = pw.pw_uid;
  gid_t gid = pw.pw_gid;
  if (initgroups(pw.pw_name, gid) != 0) return "cannot take the groups of " + UserName(uid);
  if (setresgid(gid, gid, gid) != 0) return "cannot take the group of " + UserName(uid);
  if (setresuid(uid, uid, uid) != 0) return "cannot become " + UserName(uid);
  // The way back must be closed: a process that could become root again would let the
  // door's owner reach root's files through whatever in it could be misled.
  uid_t real, effective, saved;
  if (setuid(0) == 0 || seteuid(0) == 0 || getresuid(&real, &effective, &saved) != 0 ||
      real != uid || effective != uid || saved != uid)
    return "could not give up root to become " + UserName(uid);
  return "";
}

}  // namespace

namespace {
DoorOwnerOutcome taken;  // the last BecomeDoorOwner's outcome
}  // namespace

const DoorOwnerOutcome& DoorOwnerTaken() {
  return taken;
}

DoorOwnerOutcome BecomeDoorOwner(const std::vector<OwnedPart>& owned) {
  taken = {};
  if (geteuid() != 0) return {};
  std::vector<uid_t> users;
  for (const OwnedPart& part : owned) {
    if (part.Owner == 0) continue;
    if (std::find(users.begin(), users.end(), part.Owner) == users.end())
      users.push_back(part.Owner);
  }
  if (users.empty()) return {};
  if (users.size() > 1)
    return Refusal("this door belongs to more than one user (" + OwnersText(owned, users) +
                   "), so it is not known as whom to work in it.");
  const passwd* pw = getpwuid(users[0]);
  if (pw == nullptr)
    return Refusal("this door belongs to uid " + std::to_string(users[0]) +
                   ", which has no entry in the user database to take its groups from.");
  // Copied: the next lookup may overwrite what getpwuid returned.
  std::string name = pw->pw_name;
  passwd user = *pw;
  user.pw_name = name.data();
  if (std::string why = BecomeUser(user); !why.empty())
    return Refusal("this door belongs to " + name + ", but the program " + why + ".");
  DoorOwnerOutcome outcome;
  outcome.Result = DoorOwnerResult::Became;
  outcome.Owner = users[0];
  outcome.Name = name;
  for (const OwnedPart& part : owned)
    if (part.Owner == users[0]) outcome.Parts += (outcome.Parts.empty() ? "" : ", ") + part.Path;
  outcome.OwnsDoor = owned.front().Owner == users[0];
  taken = outcome;
  return outcome;
}

}  // namespace platform
