// Locks that another user holds. Any process may flock a file it may open, so the door's
// lock files are made for the door's user alone, an old one that others may open is
// replaced, and a lock that a process of another user holds anyway (the door directory,
// which anyone may read) is never waited on for ever: the copy ends, naming the process and
// its user. Run as root, with nobody as the other user.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/storage/door_lock.h"
#include "platform/storage/tables_lock.h"
#include "program_runs.h"
#include "table_test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

// A process of nobody's that opens `path` for reading, as nobody, and holds flock
// `operation` on it until it is killed; -1 when it could not (`openError` then holds why).
pid_t HoldAsNobody(const std::string& path, int operation, int* openError = nullptr) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    int answer = 0;
    if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
      answer = -1;
    } else {
      int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) answer = errno;
      if (fd >= 0 && flock(fd, operation | LOCK_NB) != 0) answer = -2;
    }
    ssize_t ignored = write(ready[1], &answer, sizeof answer);
    (void)ignored;
    if (answer != 0) _exit(1);
    for (;;) pause();
  }
  close(ready[1]);
  int answer = -3;
  if (read(ready[0], &answer, sizeof answer) != sizeof answer) answer = -3;
  close(ready[0]);
  if (answer != 0) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    if (openError != nullptr) *openError = answer;
    return -1;
  }
  return child;
}

void Kill(pid_t child) {
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

class ForeignLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "another real user is needed: run as root";
    if (getpwuid(kNobody) == nullptr) GTEST_SKIP() << "no user nobody here";
    // nobody reaches the door, as any local user reaches a door of mode 0755.
    fs::permissions(".", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    pid_t probe = HoldAsNobody(".", LOCK_SH);
    if (probe < 0) GTEST_SKIP() << "nobody cannot reach " << fs::current_path() << " here";
    Kill(probe);
    ASSERT_EQ(RunVeldconf({"set", "--init", "priv=1"}).Code, 0);
  }

  ScratchDirectory scratch_;
};

mode_t ModeOf(const char* path) {
  struct stat st {};
  lstat(path, &st);
  return st.st_mode & 07777;
}

TEST_F(ForeignLockTest, TheLockFilesAreTheDoorUsersAloneAndNobodyElseCanHoldThem) {
  for (const char* name : {platform::kDoorLockFile, platform::kTablesLockFile}) {
    EXPECT_EQ(ModeOf(name), 0600u) << name;
    int why = 0;
    pid_t holder = HoldAsNobody(name, LOCK_SH, &why);
    if (holder > 0) Kill(holder);
    EXPECT_LT(holder, 0) << name << " could be locked by nobody";
    EXPECT_EQ(why, EACCES) << name;
  }
}

// Lock files of an earlier release (0644, as umask 022 left 0666), or another user's: a
// set replaces them by files of its own, so that a process of nobody's holding the old one
// keeps neither the set nor the readers out.
TEST_F(ForeignLockTest, AnOldLockFileThatOthersMayOpenIsReplacedAndItsHolderLeftOut) {
  for (bool nobodys : {false, true}) {
    SCOPED_TRACE(nobodys ? "a lock file of nobody's" : "a lock file of mode 0644");
    for (const char* name : {platform::kDoorLockFile, platform::kTablesLockFile}) {
      ASSERT_EQ(chmod(name, 0644), 0);
      if (nobodys) {
        ASSERT_EQ(chown(name, kNobody, kNobody), 0);
      }
    }
    pid_t doorHolder = HoldAsNobody(platform::kDoorLockFile, LOCK_EX);
    pid_t tablesHolder = HoldAsNobody(platform::kTablesLockFile, LOCK_SH);
    ASSERT_GT(doorHolder, 0);
    ASSERT_GT(tablesHolder, 0);
    ProgramRun set = RunVeldconf({"set", "--wait=2", "priv=3"});
    EXPECT_EQ(set.Code, 0) << set.Err;
    EXPECT_EQ(RunVeldconf({"get", "priv"}).Out, "3\n");
    for (const char* name : {platform::kDoorLockFile, platform::kTablesLockFile}) {
      struct stat st {};
      ASSERT_EQ(lstat(name, &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0600u) << name;
      EXPECT_EQ(st.st_uid, 0u) << name;
    }
    Kill(doorHolder);
    Kill(tablesHolder);
  }
}

// The door directory may be read, and so locked, by anyone: a copy refused through it says
// who holds it and ends at once, or when its --wait runs out; a reader kept from a tables'
// lock that it may not replace ends too, after a bounded wait.
TEST_F(ForeignLockTest, ALockHeldByAnotherUserEndsTheCopyNamingTheProcessAndItsUser) {
  pid_t holder = HoldAsNobody(".", LOCK_EX);
  ASSERT_GT(holder, 0);
  const std::string named = "process " + std::to_string(holder) + " (user nobody)";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"set", "priv=4"}, {"set", "--wait=1", "priv=4"}}) {
    auto start = std::chrono::steady_clock::now();
    ProgramRun set = RunVeldconf(args);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(set.Code, 33) << args[1] << ": " << set.Err;
    EXPECT_NE(set.Err.find("edited by " + named), std::string::npos) << args[1] << ": " << set.Err;
    EXPECT_LT(took, std::chrono::seconds(30)) << args[1];
  }
  Kill(holder);

  // An old tables' lock of mode 0644 is only read by show, never replaced: a process of
  // nobody's holding it exclusively is waited for a while, then named.
  ASSERT_EQ(chmod(platform::kTablesLockFile, 0644), 0);
  holder = HoldAsNobody(platform::kTablesLockFile, LOCK_EX);
  ASSERT_GT(holder, 0);
  ProgramRun show = RunVeldconf({"show"});
  EXPECT_EQ(show.Code, 33) << show.Err;
  EXPECT_EQ(show.Out, "");
  EXPECT_NE(show.Err.find("being saved by process " + std::to_string(holder) + " (user nobody)"),
            std::string::npos)
      << show.Err;
  Kill(holder);
  EXPECT_EQ(RunVeldconf({"get", "priv"}).Out, "1\n");
}

}  // namespace
