#include "own_mounts.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr int kUnavailable = 77;

bool WriteProcFile(const char* path, const std::string& text) {
  int fd = open(path, O_WRONLY);
  if (fd < 0) return false;
  bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return ok;
}

// Root needs only a mount namespace; anyone else becomes root of a user namespace first,
// mapped to itself, which lets it mount there.
bool EnterOwnNamespaces() {
  uid_t uid = getuid();
  gid_t gid = getgid();
  if (uid == 0 && unshare(CLONE_NEWNS) == 0) return true;
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  WriteProcFile("/proc/self/setgroups", "deny");
  return WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
         WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

// A mount over the current directory (or one above it) is seen from it only once the
// directory is entered again by its path.
void EnterAgain() {
  std::error_code ignored;
  std::filesystem::current_path(std::filesystem::current_path(), ignored);
}

[[noreturn]] void Unavailable(const std::string& why) {
  std::fprintf(stderr, "own mounts unavailable: %s\n", why.c_str());
  std::fflush(nullptr);
  _exit(kUnavailable);
}

}  // namespace

OwnMountsRun RunWithOwnMounts(const std::function<void()>& body) {
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) return OwnMountsRun::Unavailable;
  if (pid == 0) {
    if (!EnterOwnNamespaces()) Unavailable("unshare refused");
    // Mounts made here must not spread back to the host's namespace.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      Unavailable("cannot make the mounts private");
    }
    try {
      body();
    } catch (...) {
      ADD_FAILURE() << "the child ended with an exception";
    }
    std::fflush(nullptr);
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == kUnavailable) return OwnMountsRun::Unavailable;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? OwnMountsRun::Passed
                                                       : OwnMountsRun::Failed;
}

void MountSmallDisk(const std::string& dir, size_t sizeBytes) {
  // A folder of its owner's alone, as the door's folders are (a tmpfs is 1777 by default).
  std::string options = "size=" + std::to_string(sizeBytes) + ",mode=0755";
  if (mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    Unavailable("cannot mount a tmpfs on " + dir);
  }
  EnterAgain();
}

void MakeReadOnly(const std::string& dir) {
  if (mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
      mount(nullptr, dir.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
    Unavailable("cannot make " + dir + " read-only");
  }
  EnterAgain();
}
