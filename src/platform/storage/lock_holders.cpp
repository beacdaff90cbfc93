#include "platform/storage/lock_holders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace platform {
namespace {

// One line of /proc/locks: "1: FLOCK  ADVISORY  WRITE 4242 fe:00:10953002 0 EOF". A line
// of a process waiting for the lock has "->" after the number and is not a holder.
bool ParseLockLine(const std::string& line, LockHolder& holder, unsigned& major, unsigned& minor,
                   unsigned long& inode) {
  std::istringstream in(line);
  std::string number, kind, advisory, access, device;
  long pid = 0;
  if (!(in >> number >> kind)) return false;
  if (kind != "FLOCK") return false;
  if (!(in >> advisory >> access >> pid >> device)) return false;
  if (std::sscanf(device.c_str(), "%x:%x:%lu", &major, &minor, &inode) != 3) return false;
  holder.Pid = pid;
  holder.Exclusive = access == "WRITE";
  return true;
}

}  // namespace

LockHolder HolderOfLock(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return {};
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    LockHolder holder;
    unsigned major = 0, minor = 0;
    unsigned long inode = 0;
    if (!ParseLockLine(line, holder, major, minor, inode)) continue;
    if (major != ::major(st.st_dev) || minor != ::minor(st.st_dev) || inode != st.st_ino) continue;
    // A holder in another pid namespace is listed as 0 or -1: known to hold, not by whom.
    if (holder.Pid <= 0) return {};
    holder.User = UserOfProcess(holder.Pid);
    return holder;
  }
  return {};
}

uid_t UserOfProcess(long pid) {
  // "Uid:" then the real, effective, saved and file-system user ids.
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Uid:", 0) != 0) continue;
    std::istringstream ids(line.substr(4));
    unsigned long real = 0, effective = 0;
    if (ids >> real >> effective) return static_cast<uid_t>(effective);
    break;
  }
  return kUnknownUser;
}

std::string HolderText(const LockHolder& holder) {
  if (holder.Pid <= 0) return "another process";
  std::string text = "process " + std::to_string(holder.Pid);
  if (holder.User == kUnknownUser || holder.User == geteuid()) return text;
  struct passwd* entry = getpwuid(holder.User);
  std::string user = entry != nullptr ? "user " + std::string(entry->pw_name)
                                      : "uid " + std::to_string(holder.User);
  return text + " (" + user + ")";
}

}  // namespace platform
