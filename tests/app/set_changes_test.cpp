// What veldconf set changes, and what it says about it, run as real processes in a door of
// their own: values already held are not written again (the tables keep their inode, their
// date and their bytes), -v names each change, --exit-code tells a change from none, a dry
// run writes and makes nothing, and the door can be named with -C or waited for.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/exit_statuses.h"
#include "platform/storage/door_lock.h"
#include "program_runs.h"
#include "table_test_support.h"

namespace {

const char* const kGset = "CTL/_GSET.DBF";
const char* const kFset = "CTL/_FSET.DBF";

// A table as a change would show in it: where it is on disk, when it was last written, and
// every byte (the header's date of last change among them).
struct TableState {
  ino_t Inode = 0;
  timespec Modified{};
  std::string Bytes;
};

TableState StateOf(const char* path) {
  struct stat st {};
  EXPECT_EQ(stat(path, &st), 0) << path;
  return {st.st_ino, st.st_mtim, ReadBytes(path)};
}

bool Same(const TableState& a, const TableState& b) {
  return a.Inode == b.Inode && a.Modified.tv_sec == b.Modified.tv_sec &&
         a.Modified.tv_nsec == b.Modified.tv_nsec && a.Bytes == b.Bytes;
}

class SetChanges : public ::testing::Test {
 protected:
  // A door with the defaults, as a first set makes it.
  void MakeDoor() {
    ProgramRun run = RunVeldconf({"set", "--init", "priv=0"});
    ASSERT_EQ(run.Code, app::kExitDone) << run.Err;
  }
  void TearDown() override { platform::UnlockDoor(); }

  ScratchDirectory scratch_;
};

TEST_F(SetChanges, OnlyAValueNotHeldIsWrittenAndSaid) {
  MakeDoor();
  struct Case {
    std::vector<std::string> Args;
    int Code;
    std::string Err, Out;
    bool GsetWritten, FsetWritten;
  } cases[] = {
      // Values the door holds already, however they are spelled.
      {{"set", "priv=0"}, app::kExitDone, "", "", false, false},
      {{"set", "-v", "--exit-code", "PRIV=000", "c.active=yes", "a.text=       Sex:"},
       app::kExitDone,
       "",
       "",
       false,
       false},
      {{"set", "-v", "--exit-code", "ulogpath=c:\\tbbs", "f.required=6"},
       app::kExitDone,
       "",
       "",
       false,
       false},
      // A change: one line per setting with -v, and only its table written.
      {{"set", "priv=5"}, app::kExitDone, "", "", true, false},
      {{"set", "-v", "priv=6", "aflag=0"},
       app::kExitDone,
       "veldconf: CTL/_GSET.DBF: priv 5 -> 6\n",
       "",
       true,
       false},
      // A path or label between quotes, a quote or backslash in it escaped as in JSON, so
      // that a line can be split where each value ends.
      {{"set", "-v", "ulogpath=d:\\logs"},
       app::kExitDone,
       "veldconf: CTL/_GSET.DBF: ulogpath \"C:\\\\TBBS\\\\\" -> \"D:\\\\LOGS\\\\\"\n",
       "",
       true,
       false},
      {{"set", "-v", "j.text=a \" b\\"},
       app::kExitDone,
       "veldconf: CTL/_FSET.DBF: j.text \"  Your BBS:\" -> \"a \\\" b\\\\\"\n",
       "",
       false,
       true},
      // As JSON, on stdout: one array, values typed as show --json types them.
      {{"set", "-v", "--json", "priv=16", "j.active=N", "j.text=\"q\""},
       app::kExitDone,
       "",
       "[\n"
       "  {\"table\": \"CTL/_GSET.DBF\", \"key\": \"priv\", \"from\": 6, \"to\": 16},\n"
       "  {\"table\": \"CTL/_FSET.DBF\", \"key\": \"j.text\", \"from\": \"a \\\" b\\\\\", "
       "\"to\": \"\\\"q\\\"\"},\n"
       "  {\"table\": \"CTL/_FSET.DBF\", \"key\": \"j.active\", \"from\": true, \"to\": false}\n"
       "]\n",
       true,
       true},
      {{"set", "-n", "--json", "priv=16"}, app::kExitDone, "", "[]\n", false, false},
      {{"set", "--exit-code", "priv=7"}, app::kExitChanged, "", "", true, false},
      {{"set", "--verbose", "--exit-code", "k.text=Phone:", "priv=7"},
       app::kExitChanged,
       "veldconf: CTL/_FSET.DBF: k.text \"    Number:\" -> \"Phone:\"\n",
       "",
       false,
       true},
      // A dry run prints what it would change on stdout, and writes nothing.
      {{"set", "-n", "priv=8", "k.text=Phone:", "b.active=N"},
       app::kExitDone,
       "",
       "CTL/_GSET.DBF: priv 7 -> 8\nCTL/_FSET.DBF: b.active Y -> N\n",
       false,
       false},
      {{"set", "-nv", "--exit-code", "priv=9"},
       app::kExitChanged,
       "",
       "CTL/_GSET.DBF: priv 7 -> 9\n",
       false,
       false},
      {{"set", "--dry-run", "--exit-code", "priv=7"}, app::kExitDone, "", "", false, false},
      {{"set", "--check", "--exit-code", "priv=9"}, app::kExitDone, "", "", false, false},
  };
  for (const Case& c : cases) {
    const std::string what = c.Args.back();
    TableState gset = StateOf(kGset), fset = StateOf(kFset);
    // A write within the same clock tick as the last one would keep the time the same.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ProgramRun run = RunVeldconf(c.Args);
    EXPECT_EQ(run.Code, c.Code) << what << ": " << run.Err;
    EXPECT_EQ(run.Err, c.Err) << what;
    EXPECT_EQ(run.Out, c.Out) << what;
    EXPECT_EQ(!Same(StateOf(kGset), gset), c.GsetWritten) << what << ": _GSET.DBF";
    EXPECT_EQ(!Same(StateOf(kFset), fset), c.FsetWritten) << what << ": _FSET.DBF";
  }
}

TEST_F(SetChanges, ADryRunInAnEmptyDirectoryMakesNothingAndSaysWhatASetWould) {
  ProgramRun run = RunVeldconf({"set", "-n", "--init", "--exit-code", "priv=5", "a.text=Sex:"});
  EXPECT_EQ(run.Code, app::kExitChanged) << run.Err;
  EXPECT_EQ(run.Out,
            "CTL/_VER.DBF: made, with the defaults\n"
            "CTL/_GSET.DBF: made, with the defaults\n"
            "CTL/_FSET.DBF: made, with the defaults\n"
            "CTL/_GSET.DBF: priv 0 -> 5\n"
            "CTL/_FSET.DBF: a.text \"       Sex:\" -> \"Sex:\"\n");
  EXPECT_EQ(run.Err, "");
  // As JSON, each table made is an object of its own, before the changes.
  EXPECT_EQ(RunVeldconf({"set", "-n", "--init", "--json", "priv=5"}).Out,
            "[\n"
            "  {\"table\": \"CTL/_VER.DBF\", \"made\": true},\n"
            "  {\"table\": \"CTL/_GSET.DBF\", \"made\": true},\n"
            "  {\"table\": \"CTL/_FSET.DBF\", \"made\": true},\n"
            "  {\"table\": \"CTL/_GSET.DBF\", \"key\": \"priv\", \"from\": 0, \"to\": 5}\n"
            "]\n");
  EXPECT_TRUE(Listing().empty()) << "a dry run made " << Listing().front();
  // The set itself then makes what the dry run said, and says so with -v.
  ProgramRun set = RunVeldconf({"set", "-v", "--init", "--exit-code", "priv=5", "a.text=Sex:"});
  EXPECT_EQ(set.Code, app::kExitChanged) << set.Err;
  std::string said;
  for (size_t at = 0; at < run.Out.size();) {
    size_t end = run.Out.find('\n', at) + 1;
    said += "veldconf: " + run.Out.substr(at, end - at);
    at = end;
  }
  EXPECT_EQ(set.Err, said);
  // A door made with values the defaults already hold is a change too: the tables are new.
  std::filesystem::create_directory("other");
  EXPECT_EQ(RunVeldconf({"-C", "other", "set", "--init", "--exit-code", "priv=0"}).Code,
            app::kExitChanged);
  EXPECT_EQ(RunVeldconf({"-C", "other", "set", "--exit-code", "priv=0"}).Code, app::kExitDone);
}

TEST_F(SetChanges, ADryRunReadsADoorBeingEditedAndASetWaitsForIt) {
  MakeDoor();
  // This process stands for a copy of the screens that holds the door.
  ASSERT_EQ(platform::LockDoor().Result, platform::DoorLockResult::Taken);
  ProgramRun run = RunVeldconf({"set", "-n", "priv=5"});
  EXPECT_EQ(run.Code, app::kExitDone) << run.Err;
  EXPECT_EQ(run.Out, "CTL/_GSET.DBF: priv 0 -> 5\n");

  // A wait gives up only at its deadline, after a last try there, and says how long it waited.
  auto started = std::chrono::steady_clock::now();
  run = RunVeldconf({"set", "--wait=1", "priv=5"});
  EXPECT_EQ(run.Code, platform::kDoorBusyExitCode);
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(1))
      << "--wait=1 gave up before a second had passed";
  EXPECT_EQ(run.Err, "veldconf: this door is being edited by process " + std::to_string(getpid()) +
                         ".\nWaited 1 second for it to end. Only one copy at a time may edit a "
                         "door; try\nagain when that one has ended, or wait longer with "
                         "--wait=SECONDS (or --wait).\n");

  // The door is let go while the set waits: the set then goes on.
  std::thread leave([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    platform::UnlockDoor();
  });
  run = RunVeldconf({"set", "--wait", "-v", "priv=5"});
  leave.join();
  EXPECT_EQ(run.Code, app::kExitDone) << run.Err;
  EXPECT_EQ(run.Err, "veldconf: CTL/_GSET.DBF: priv 0 -> 5\n");
}

TEST_F(SetChanges, AKeyGivenTwiceTakesTheLaterValueAndSaysSo) {
  MakeDoor();
  WriteBytes("door.cfg", "priv=2\naflag=3\n");
  ProgramRun run = RunVeldconf({"set", "priv=1", "aflag=3", "--from", "door.cfg", "aflag=4"});
  EXPECT_EQ(run.Code, app::kExitDone) << run.Err;
  EXPECT_EQ(run.Err,
            "veldconf: priv: 2 (door.cfg:1) wins over 1 given before\n"
            "veldconf: aflag: 4 wins over 3 given before (door.cfg:2)\n");
  EXPECT_EQ(RunVeldconf({"get", "priv"}).Out, "2\n");
  EXPECT_EQ(RunVeldconf({"get", "aflag"}).Out, "4\n");
}

TEST_F(SetChanges, CommandsActOnTheDoorThatDashCNamesAndTakeDashDash) {
  std::filesystem::create_directories("bbs/door");
  ProgramRun run = RunVeldconf({"-C", "bbs", "-C", "door", "set", "--init", "--", "priv=12"});
  ASSERT_EQ(run.Code, app::kExitDone) << run.Err;
  EXPECT_EQ(Listing(), std::vector<std::string>{"bbs"});
  EXPECT_TRUE(std::filesystem::exists("bbs/door/CTL/_GSET.DBF"));
  EXPECT_EQ(RunVeldconf({"-C", "bbs/door", "get", "--", "priv"}).Out, "12\n");
  // An empty -C leaves the directory as it is, as git's does.
  EXPECT_EQ(RunVeldconf({"-C", "", "-C", "bbs", "-C", "", "-C", "door", "get", "priv"}).Out,
            "12\n");
  EXPECT_EQ(RunVeldconf({"-C", "bbs/door", "--", "check"}).Code, app::kExitDone);
  // After "--" a word is a pair, whatever it looks like.
  run = RunVeldconf({"-C", "bbs/door", "set", "--", "--help"});
  EXPECT_EQ(run.Code, app::kExitRefused);
  EXPECT_EQ(run.Err, "veldconf: --help: not a KEY=VALUE pair\n");

  run = RunVeldconf({"-C", "nowhere", "show"});
  EXPECT_EQ(run.Code, 3) << "error 3, Path not found";
  EXPECT_EQ(run.Err, "veldconf: cannot change to directory 'nowhere': No such file or directory\n");
}

TEST_F(SetChanges, EachCommandTellsItsOwnUsage) {
  struct Case {
    std::vector<std::string> Args;
    std::string Starts;
  } cases[] = {
      {{"show", "--help"}, "Usage: veldconf [-C DIR] show [--json]\n"},
      {{"get", "-h"}, "Usage: veldconf [-C DIR] get [--] KEY\n"},
      {{"set", "priv=1", "--help"}, "Usage: veldconf [-C DIR] set [OPTION]... [--] KEY=VALUE...\n"},
      {{"check", "--help"}, "Usage: veldconf [-C DIR] check\n"},
  };
  for (const Case& c : cases) {
    ProgramRun run = RunVeldconf(c.Args);
    EXPECT_EQ(run.Code, app::kExitDone) << c.Args[0];
    EXPECT_TRUE(run.Out.starts_with(c.Starts)) << run.Out;
    EXPECT_EQ(run.Err, "") << c.Args[0];
  }
  ProgramRun set = RunVeldconf({"set", "--help"});
  for (const char* option : {"--from FILE", "-v, --verbose", "-n, --dry-run", "--exit-code",
                             "--check", "--wait[=SECONDS]", "--  "})
    EXPECT_NE(set.Out.find(option), std::string::npos) << option << " is not in: " << set.Out;
  EXPECT_TRUE(Listing().empty());
}

}  // namespace
