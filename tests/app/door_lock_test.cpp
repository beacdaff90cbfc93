// Two processes in one door. The door lock: a second copy is refused and told which
// process holds the door, a holder that is killed leaves the door free, a door that may
// not be written is locked all the same, and nothing but a file of the door's own is
// locked. The tables' lock: show never prints half of a set, and never waits for a copy
// that edits the door. Without locks (a file system that has none) the run is as before,
// said once, and two first runs that build the tables at the same moment still make one
// set of them.
#include "platform/storage/door_lock.h"

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/control_tables.h"
#include "own_mounts.h"
#include "platform/storage/lock_files.h"
#include "program_runs.h"
#include "table_test_support.h"

namespace fs = std::filesystem;
using platform::DoorLockOutcome;
using platform::DoorLockResult;

namespace {

// What LockDoor answers for `folders` in another process, started now in the directory
// `dir` (the same as this one's when empty). The child lets go of what it inherited
// first: only its own open of the lock file counts.
DoorLockOutcome LockInAnotherProcess(const std::string& dir = "",
                                     const std::vector<std::string>& folders = {}) {
  int answer[2];
  if (pipe(answer) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    close(answer[0]);
    platform::UnlockDoor();
    if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(1);
    DoorLockOutcome outcome = platform::LockDoor(folders);
    ssize_t ignored = write(answer[1], &outcome, sizeof outcome);
    (void)ignored;
    _exit(0);
  }
  close(answer[1]);
  DoorLockOutcome outcome;
  if (read(answer[0], &outcome, sizeof outcome) != sizeof outcome) outcome = {};
  close(answer[0]);
  waitpid(child, nullptr, 0);
  return outcome;
}

// A process that holds the door until it is killed: through LockDoor (of the door in `dir`
// with `folders`), or with a bare flock of the lock file that writes no process id.
pid_t StartHolder(bool bareFlock, const std::string& dir = "",
                  const std::vector<std::string>& folders = {}) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  pid_t child = fork();
  if (child == 0) {
    close(ready[0]);
    platform::UnlockDoor();
    bool taken = dir.empty() || chdir(dir.c_str()) == 0;
    if (bareFlock) {
      int fd = open(platform::kDoorLockFile, O_RDONLY);
      taken = taken && fd >= 0 && flock(fd, LOCK_EX) == 0;
    } else {
      taken = taken && platform::LockDoor(folders).Result == DoorLockResult::Taken;
    }
    char c = taken ? 'y' : 'n';
    ssize_t ignored = write(ready[1], &c, 1);
    (void)ignored;
    for (;;) pause();
  }
  close(ready[1]);
  char c = 'n';
  if (read(ready[0], &c, 1) != 1 || c != 'y') {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    child = -1;
  }
  close(ready[0]);
  return child;
}

void Kill(pid_t child) {
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

// A process id that no process has now: one that has just ended.
pid_t EndedProcess() {
  pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// Runs veldconf with `args` as on a file system that keeps no locks (an NFS mount without
// its lock service, say): the kernel answers every flock of the process with ENOLCK.
ProgramRun RunVeldconfWithoutLocks(const std::vector<std::string>& args) {
  return RunInChild([&] {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_flock, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOLCK),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{sizeof filter / sizeof filter[0], filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
      return 77;
    std::vector<char*> argv{const_cast<char*>(VELDCONF_PROGRAM)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(VELDCONF_PROGRAM, argv.data());
    return 127;
  });
}

class DoorLockTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::UnlockDoor(); }
  ScratchDirectory scratch_;
};

TEST_F(DoorLockTest, ASecondProcessIsRefusedAndToldWhichProcessHoldsTheDoor) {
  ASSERT_EQ(platform::LockDoor().Result, DoorLockResult::Taken);
  EXPECT_TRUE(platform::DoorLockHeld());
  EXPECT_EQ(ReadBytes(platform::kDoorLockFile), std::to_string(getpid()) + "\n");
  EXPECT_EQ(platform::LockDoor().Result, DoorLockResult::Taken) << "a holder locks again";

  DoorLockOutcome other = LockInAnotherProcess();
  EXPECT_EQ(other.Result, DoorLockResult::Busy);
  EXPECT_EQ(other.Holder, getpid());
  EXPECT_EQ(platform::DoorLockMessage(other),
            "veldconf: this door is being edited by process " + std::to_string(getpid()) +
                ".\nOnly one copy at a time may edit a door; try again when that one has "
                "ended, or\nwait for it with --wait[=SECONDS].\n");

  platform::UnlockDoor();
  EXPECT_FALSE(platform::DoorLockHeld());
  EXPECT_EQ(LockInAnotherProcess().Result, DoorLockResult::Taken);
  EXPECT_TRUE(fs::exists(platform::kDoorLockFile)) << "the lock file is never removed";
}

TEST_F(DoorLockTest, AHolderThatIsKilledLeavesTheDoorFree) {
  pid_t holder = StartHolder(false);
  ASSERT_GT(holder, 0);
  DoorLockOutcome refused = platform::LockDoor();
  EXPECT_EQ(refused.Result, DoorLockResult::Busy);
  EXPECT_EQ(refused.Holder, holder);
  EXPECT_FALSE(platform::DoorLockHeld());
  Kill(holder);
  EXPECT_EQ(platform::LockDoor().Result, DoorLockResult::Taken);
  EXPECT_EQ(ReadBytes(platform::kDoorLockFile), std::to_string(getpid()) + "\n");
}

// The id is written over the last holder's: a longer text there (a larger id, or more than
// an id) leaves no tail behind the new one.
TEST_F(DoorLockTest, TheNewHoldersIdReplacesALongerTextWhole) {
  WriteBytes(platform::kDoorLockFile, std::to_string(EndedProcess()) + "999999999\nleft over\n");
  ASSERT_EQ(platform::LockDoor().Result, DoorLockResult::Taken);
  EXPECT_EQ(ReadBytes(platform::kDoorLockFile), std::to_string(getpid()) + "\n");
}

TEST_F(DoorLockTest, AHolderIsNamedByTheKernelNotByAnEarlierHoldersId) {
  // The holder may not write its own id (a lock file it may only read): the file still
  // names a copy that has ended, and the kernel's table of locks names the real holder.
  WriteBytes(platform::kDoorLockFile, std::to_string(EndedProcess()) + "\n");
  fs::permissions(platform::kDoorLockFile, fs::perms::owner_read | fs::perms::owner_write);
  pid_t holder = StartHolder(true);
  ASSERT_GT(holder, 0);
  DoorLockOutcome refused = platform::LockDoor();
  EXPECT_EQ(refused.Result, DoorLockResult::Busy);
  EXPECT_EQ(refused.Holder, holder);
  EXPECT_EQ(platform::DoorLockMessage(refused).substr(0, 47 + std::to_string(holder).size()),
            "veldconf: this door is being edited by process " + std::to_string(holder));
  Kill(holder);
}

// The door directory is locked beside the lock file: a lock file removed by hand while its
// holder runs lets no second copy in through a new file of that name.
TEST_F(DoorLockTest, ALockFileRemovedWhileItsHolderRunsKeepsTheDoorLocked) {
  pid_t holder = StartHolder(false);
  ASSERT_GT(holder, 0);
  ASSERT_TRUE(fs::remove(platform::kDoorLockFile));
  DoorLockOutcome refused = LockInAnotherProcess();
  EXPECT_EQ(refused.Result, DoorLockResult::Busy);
  EXPECT_EQ(refused.Holder, holder) << "the holder of the door's folder is named";
  Kill(holder);
  EXPECT_EQ(LockInAnotherProcess().Result, DoorLockResult::Taken);
}

// Two doors whose CTL\ is one folder through links are one door to the lock; a door whose
// folders are its own is not held by another door's copy.
TEST_F(DoorLockTest, DoorsThatShareAFolderThroughLinksAreLockedAsOne) {
  fs::create_directories("shared");
  for (const char* door : {"a", "b", "c"}) fs::create_directories(door);
  fs::create_directory_symlink("../shared", "a/CTL");
  fs::create_directory_symlink("../shared", "b/CTL");
  fs::create_directories("c/CTL");
  pid_t holder = StartHolder(false, "a", {"CTL", "HELP"});
  ASSERT_GT(holder, 0);
  EXPECT_EQ(LockInAnotherProcess("b", {"CTL", "HELP"}).Result, DoorLockResult::Busy);
  EXPECT_EQ(LockInAnotherProcess("c", {"CTL", "HELP"}).Result, DoorLockResult::Taken);
  Kill(holder);
  EXPECT_EQ(LockInAnotherProcess("b", {"CTL", "HELP"}).Result, DoorLockResult::Taken);
}

// Whatever the door's owner may put in the lock file's place besides a file of its own is
// refused, without a wait, and left as it was: a link, a second name of another file (which
// writing the holder's id would cut), a FIFO, a device, a directory.
TEST_F(DoorLockTest, ALockFileThatIsNoFileOfTheDoorsOwnIsRefusedAndLeftAlone) {
  struct Plant {
    const char* What;
    bool (*Make)(const char* name);
    bool NeedsRoot;  // only root may make a device node
  };
  const Plant plants[] = {
      {"a link", [](const char* n) { return symlink("elsewhere", n) == 0; }, false},
      {"a second name", [](const char* n) { return link("elsewhere", n) == 0; }, false},
      {"a FIFO", [](const char* n) { return mkfifo(n, 0666) == 0; }, false},
      {"a device", [](const char* n) { return mknod(n, S_IFCHR | 0666, makedev(1, 3)) == 0; },
       true},
      {"a directory", [](const char* n) { return mkdir(n, 0777) == 0; }, false},
  };
  for (const Plant& plant : plants) {
    WriteBytes("elsewhere", "keep");
    if (!plant.Make(platform::kDoorLockFile)) {
      // Only root may make a device node; every other plant is any user's.
      if (plant.NeedsRoot && geteuid() != 0) {
        std::printf("skipped: %s needs root\n", plant.What);
        continue;
      }
      ADD_FAILURE() << "cannot make " << plant.What;
      continue;
    }
    struct stat before;
    ASSERT_EQ(lstat(platform::kDoorLockFile, &before), 0);
    pid_t child = fork();
    if (child == 0) {
      alarm(5);  // a wait for ever ends the child by the alarm
      DoorLockOutcome outcome = platform::LockDoor();
      bool refused = outcome.Result == DoorLockResult::Failed &&
                     outcome.Errno == platform::kNotOwnLockFile &&
                     platform::DoorLockMessage(outcome).starts_with(
                         "veldconf: cannot lock this door (.veldconf.lock): it is not a "
                         "regular file of the door's own");
      _exit(refused ? 0 : 4);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << plant.What << " was not refused";
    struct stat after;
    ASSERT_EQ(lstat(platform::kDoorLockFile, &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << plant.What;
    EXPECT_EQ(after.st_mode, before.st_mode) << plant.What;
    EXPECT_EQ(ReadBytes("elsewhere"), "keep") << plant.What;
    fs::remove(platform::kDoorLockFile);
  }
}

TEST_F(DoorLockTest, ADoorThatMayNotBeWrittenIsLockedAllTheSame) {
  // With a lock file, locked as it is (read only); without, locked as the directory.
  for (bool withFile : {true, false}) {
    RUN_WITH_OWN_MOUNTS([&] {
      fs::create_directory("door");
      if (withFile) WriteBytes("door/.veldconf.lock", std::to_string(EndedProcess()) + "\n");
      MakeReadOnly("door");
      fs::current_path("door");
      EXPECT_EQ(platform::LockDoor().Result, DoorLockResult::Taken) << withFile;
      DoorLockOutcome other = LockInAnotherProcess();
      EXPECT_EQ(other.Result, DoorLockResult::Busy) << withFile;
      EXPECT_EQ(other.Holder, getpid()) << withFile << ": named from the kernel's locks";
      platform::UnlockDoor();
      EXPECT_EQ(LockInAnotherProcess().Result, DoorLockResult::Taken) << withFile;
      EXPECT_EQ(fs::exists(platform::kDoorLockFile), withFile);
    });
    fs::remove_all("door");
  }
}

// A second process sets both tables, to one state and back, over and over while show runs:
// every show prints the settings before or after a set, never the global settings of one
// beside the questionnaire of another.
TEST_F(DoorLockTest, ShowDuringSetsOfBothTablesPrintsSettingsThatWere) {
  const std::vector<std::string> states[] = {{"set", "priv=1", "a.text=AAAA"},
                                             {"set", "priv=2", "a.text=BBBB"}};
  ASSERT_EQ(RunVeldconf({"set", "--init", "priv=1", "a.text=AAAA"}).Code, 0);
  pid_t writer = fork();
  if (writer == 0) {
    for (int i = 1; !fs::exists("stop"); ++i) RunVeldconf(states[i % 2]);
    _exit(0);
  }
  constexpr int kShows = 300;
  int mixed = 0, seenSecond = 0;
  std::string example;
  for (int i = 0; i < kShows; ++i) {
    ProgramRun show = RunVeldconf({"show"});
    bool first = show.Out.find("priv=1\n") != std::string::npos;
    bool second = show.Out.find("priv=2\n") != std::string::npos;
    bool firstText = show.Out.find("a.text=AAAA\n") != std::string::npos;
    bool secondText = show.Out.find("a.text=BBBB\n") != std::string::npos;
    seenSecond += second ? 1 : 0;
    if (show.Code != 0 || first != firstText || second != secondText || first == second) {
      ++mixed;
      example = show.Out + show.Err;
    }
  }
  WriteBytes("stop", "");
  waitpid(writer, nullptr, 0);
  EXPECT_EQ(mixed, 0) << "of " << kShows << " shows, for instance:\n" << example;
  EXPECT_GT(seenSecond, 0) << "the sets never got in between the shows";
}

// The readers' lock is not the door lock: a copy editing the door keeps no reader waiting.
TEST_F(DoorLockTest, ShowIsNotKeptWaitingByACopyThatEditsTheDoor) {
  ASSERT_EQ(RunVeldconf({"set", "--init", "priv=7"}).Code, 0);
  pid_t holder = StartHolder(false);
  ASSERT_GT(holder, 0);
  ProgramRun get = RunVeldconf({"get", "priv"});
  EXPECT_EQ(get.Code, 0) << get.Err;
  EXPECT_EQ(get.Out, "7\n");
  EXPECT_EQ(RunVeldconf({"set", "priv=8"}).Code, platform::kDoorBusyExitCode);
  Kill(holder);
}

// Without locks the commands say so once and do their work as before.
TEST_F(DoorLockTest, AFileSystemWithoutLocksIsSaidAndTheRunGoesOn) {
  ProgramRun set = RunVeldconfWithoutLocks({"set", "--init", "priv=9"});
  if (set.Code == 77) GTEST_SKIP() << "no seccomp filter here";
  EXPECT_EQ(set.Code, 0) << set.Err;
  const std::string notice = "veldconf: the door's file system keeps no locks (No locks available)";
  EXPECT_EQ(set.Err, notice + ": nothing keeps another copy from editing the door meanwhile.\n");
  ProgramRun get = RunVeldconfWithoutLocks({"get", "priv"});
  EXPECT_EQ(get.Code, 0) << get.Err;
  EXPECT_EQ(get.Out, "9\n");
  EXPECT_EQ(get.Err, notice + ": a set saving meanwhile may be read half done.\n");
}

class ConcurrentBuildTest : public TableTest {};

TEST_F(ConcurrentBuildTest, TwoProcessesBuildingTheTablesAtOnceMakeOneSetOfThem) {
  constexpr int kTrials = 20;
  const fs::path door = fs::current_path();
  fs::create_directories("alone/CTL");
  fs::current_path("alone");
  app::CreateControlTables();
  std::vector<std::string> tables = Listing("CTL");
  ASSERT_EQ(tables.size(), 3u);
  std::map<std::string, std::string> whole;
  for (const std::string& t : tables) whole[t] = ReadBytes("CTL/" + t);

  for (int trial = 1; trial <= kTrials; ++trial) {
    fs::current_path(door);
    const std::string dir = "trial" + std::to_string(trial);
    fs::create_directories(dir + "/CTL");
    fs::current_path(dir);
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    pid_t children[2];
    for (pid_t& child : children) {
      child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        close(go[1]);
        char c;
        ssize_t ignored = read(go[0], &c, 1);  // both start when the pipe closes
        (void)ignored;
        int code = ExitCodeOf([] { app::CreateControlTables(); });
        std::fprintf(stderr, "%s", code == -1 ? "" : hw->Farewell().at(3).c_str());
        _exit(code == -1 ? 0 : 1);
      }
    }
    close(go[0]);
    close(go[1]);
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
          << "trial " << trial << ": a copy halted";
    }
    EXPECT_EQ(Listing("CTL"), tables) << "trial " << trial << ": scratch files were left";
    for (const std::string& t : tables) {
      EXPECT_EQ(ReadBytes("CTL/" + t), whole[t]) << "trial " << trial << ": " << t;
    }
  }
}

}  // namespace
