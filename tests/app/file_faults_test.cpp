// Disk faults met in process through the faulty file system, at every call where they can
// strike: a full disk, a short write, a flush, a close or a rename that fails, a door or a
// CTL\ that may not be written. Each ends in the fatal report with the error it has always
// had, and leaves only whole files: the old ones or the new ones, never a part, never a
// scratch file. These run everywhere; the real mounts of full_disk_test and
// door_faults_test check the same against the kernel where mounts are allowed.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "app/app_state.h"
#include "app/program.h"
#include "app/startup.h"
#include "door_support.h"
#include "platform/process/program_exit.h"
#include "platform/storage/door_lock.h"
#include "platform/storage/faulty_file_system.h"
#include "platform/storage/staged_file.h"
#include "settings_test_support.h"

namespace fs = std::filesystem;
using platform::FileCall;
using platform::FileFault;

namespace {

const char* const kDiskFull = "Error # 101 (Disk write error (probable cause: Disk Full).)";
const char* const kPathNotFound = "Error #   3 (Path not found)";
const char* const kAccessDenied = "Error #   5 (File access denied)";
const char* const kCopyHelp =
    "Error writing HELP\\_VELDCON.HLP [CopyFile(_VELDCON.HLP,HELP\\_VELDCON.HLP)]";
const char* const kCreateVer = "Error writing CTL\\_VER.DBF. [CreateDbf]";

std::map<std::string, std::string> FilesHere() {
  std::map<std::string, std::string> files;
  for (const std::string& name : Tree()) {
    if (name.back() != '/') files[name] = ReadBytes(name);
  }
  return files;
}

class FileFaultTest : public TableTest {
 protected:
  void TearDown() override {
    platform::InstallFileSystem(nullptr);
    TableTest::TearDown();
  }

  // Enters a fresh door directory of its own, with the help file waiting to be moved.
  void EnterNewDoor() {
    fs::current_path(top_);
    std::string name = "door-" + std::to_string(door_++);
    fs::create_directory(name);
    fs::current_path(name);
    WriteBytes("_VELDCON.HLP", kHelpText);
  }

  // The files of a first run that had room.
  std::map<std::string, std::string> WholeFirstRun() {
    EnterNewDoor();
    Restart();
    app::StartUp();
    platform::RunExitProcs();
    return FilesHere();
  }

  fs::path top_ = fs::current_path();
  int door_ = 0;
};

// One kind of fault, struck at the first, second, ... call of its kind in a first run.
struct StrikeKind {
  const char* What;
  FileFault Fault;  // Nth is set by the test
  // The error of the report, by the step it stopped: a rename that fails is "access
  // denied" for a new table and a write error for a copy, as the host's answer is mapped.
  int Code;
  int CodeOfATableRename;
};

const StrikeKind kStrikes[] = {
    {"a full disk", platform::DiskFullFrom(1), 101, 101},
    {"a short write", {FileCall::Write, 1, 0, false, true, ""}, 101, 101},
    {"a failing flush", {FileCall::Sync, 1, EIO, false, false, ""}, 101, 101},
    {"a failing close", {FileCall::Close, 1, EIO, false, false, ""}, 101, 101},
    {"a failing rename", {FileCall::Rename, 1, EIO, false, false, ""}, 101, 5},
    {"no room for a new file", {FileCall::Create, 1, ENOSPC, false, false, ""}, 101, 101},
};

TEST_F(FileFaultTest, AFirstRunStoppedAtAnyCallLeavesOnlyWholeFilesAndTheNextRunFinishes) {
  const std::map<std::string, std::string> whole = WholeFirstRun();
  // How many calls of each kind a first run makes.
  EnterNewDoor();
  Restart();
  platform::FaultyFileSystem& counting = platform::InstallFaultyFileSystem();
  app::StartUp();
  platform::RunExitProcs();
  std::map<FileCall, int> calls;
  for (const StrikeKind& k : kStrikes) calls[k.Fault.Call] = counting.Calls(k.Fault.Call);
  platform::InstallFileSystem(nullptr);

  for (const StrikeKind& k : kStrikes) {
    EXPECT_GT(calls[k.Fault.Call], 0) << k.What << ": a first run makes no such call";
    for (int nth = 1; nth <= calls[k.Fault.Call]; ++nth) {
      EnterNewDoor();
      Restart();
      FileFault fault = k.Fault;
      fault.Nth = nth;
      platform::InstallFaultyFileSystem().Fail(fault);
      const std::string where = std::string(k.What) + " at call " + std::to_string(nth);
      int code = ExitCodeOf(&app::StartUp);
      platform::RunExitProcs();
      platform::InstallFileSystem(nullptr);
      if (code != -1) {
        Report report = ReportOf(*hw);
        bool tableRename = k.Fault.Call == FileCall::Rename &&
                           report.Message.find("[CreateDbf]") != std::string::npos;
        int expected = tableRename ? k.CodeOfATableRename : k.Code;
        EXPECT_EQ(code, expected) << where << ": " << report.Message;
        EXPECT_EQ(report.Number, expected == 5 ? kAccessDenied : kDiskFull) << where;
      }
      for (const auto& [name, bytes] : FilesHere()) {
        bool waiting = name == "_VELDCON.HLP" && bytes == kHelpText;
        EXPECT_TRUE(waiting || (whole.count(name) && whole.at(name) == bytes))
            << where << ": " << name << " is not a whole file of the first run";
      }
      EXPECT_TRUE(fs::exists("_VELDCON.HLP") || fs::exists("HELP/_VELDCON.HLP"))
          << where << ": the help file was lost";

      Restart();  // the next run, with the fault gone
      EXPECT_EQ(ExitCodeOf(&app::StartUp), -1) << where << ": " << ReportOf(*hw).Message;
      platform::RunExitProcs();
      EXPECT_EQ(FilesHere(), whole) << where << ": the next run did not finish the door";
    }
  }
}

// A first run stopped at each of its calls to the disk in turn by a real SIGKILL, the host
// keeping every write (a kill) or only what was synced (a power cut): each file is a whole
// file of the first run or the help file still waiting to be moved, the help file is not
// lost, the whole first run is there once the run is over, and the next run finishes it.
TEST_F(FileFaultTest, AFirstRunStoppedAtAnyCallLeavesOnlyWholeFilesAndTheNextRunFinishesIt) {
  const std::map<std::string, std::string> whole = WholeFirstRun();
  EnterNewDoor();
  Restart();
  int calls = 0;
  platform::InstallFaultyFileSystem().BeforeCall = [&](FileCall, int, const std::string&) {
    ++calls;
  };
  app::StartUp();
  platform::RunExitProcs();
  platform::InstallFileSystem(nullptr);
  ASSERT_GT(calls, 10);
  for (Stop stop : kStops) {
    // The last stop comes after every call, when the run has ended.
    for (int kill = 1; kill <= calls + 1; ++kill) {
      const std::string where = std::string(NameOf(stop)) + " at call " + std::to_string(kill);
      EnterNewDoor();
      Restart();
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        platform::FaultyFileSystem& f = platform::InstallFaultyFileSystem();
        f.BeforeCall = [&f, kill, stop, seen = 0](FileCall, int, const std::string&) mutable {
          if (++seen == kill) StopNow(f, stop);
        };
        ExitCodeOf(&app::StartUp);
        platform::RunExitProcs();
        StopNow(f, stop);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status)) << where << ": not stopped";

      std::map<std::string, std::string> left = FilesHere();
      std::erase_if(left, [](const auto& file) {
        return platform::IsStagedName(fs::path(file.first).filename().string());
      });  // a scratch file of a kill: the next start removes it
      for (const auto& [name, bytes] : left) {
        bool waiting = name == "_VELDCON.HLP" && bytes == kHelpText;
        EXPECT_TRUE(waiting || (whole.count(name) && whole.at(name) == bytes))
            << where << ": " << name << " is not a whole file of the first run";
      }
      EXPECT_TRUE(left.count("_VELDCON.HLP") || left.count("HELP/_VELDCON.HLP"))
          << where << ": the help file was lost";
      if (kill > calls) {
        EXPECT_EQ(left, whole) << where << ": the finished first run was lost";
      }

      // The next run, holding the door lock as the program does.
      ASSERT_EQ(platform::LockDoor().Result, platform::DoorLockResult::Taken);
      Restart();
      EXPECT_EQ(ExitCodeOf(&app::StartUp), -1) << where << ": " << ReportOf(*hw).Message;
      platform::RunExitProcs();
      platform::UnlockDoor();
      std::map<std::string, std::string> after = FilesHere();
      after.erase(platform::kDoorLockFile);
      EXPECT_EQ(after, whole) << where << ": the next run did not finish the door";
    }
  }
}

// Another process (a copy in a door whose file system has no locks, a script) makes a table
// while this first run builds the same one: the one that took the name first is kept as it
// is and read, not built again, and the scratch file of the build is removed.
TEST_F(FileFaultTest, ATableThatAppearedDuringItsBuildIsKeptAndUsed) {
  const std::map<std::string, std::string> whole = WholeFirstRun();
  // The other one's table: the first run's, with the last digit of its last record changed.
  struct Theirs {
    const char* Table;
    char Last;
  };
  for (const Theirs& c :
       {Theirs{"CTL/_VER.DBF", '5'}, Theirs{"CTL/_GSET.DBF", '7'}, Theirs{"CTL/_FSET.DBF", '9'}}) {
    const std::string table = c.Table;
    std::string theirs = whole.at(table);
    theirs[theirs.size() - 2] = c.Last;  // before the end-of-file mark
    EnterNewDoor();
    Restart();
    platform::FaultyFileSystem& files = platform::InstallFaultyFileSystem();
    files.BeforeCall = [&](FileCall call, int, const std::string& path) {
      if (call == FileCall::Rename && path == table) WriteBytes(table, theirs);
    };
    EXPECT_EQ(ExitCodeOf(&app::StartUp), -1) << table << ": " << ReportOf(*hw).Message;
    platform::RunExitProcs();
    platform::InstallFileSystem(nullptr);
    std::map<std::string, std::string> expected = whole;
    expected[table] = theirs;
    EXPECT_EQ(FilesHere(), expected) << table;
    if (table == "CTL/_VER.DBF") {
      EXPECT_EQ(app::App().ProgramVersion, 1.05) << "the title line shows the version of the table";
    }
  }
}

// A door where the program cannot write, as a read-only mount or a directory without write
// permission answers; the same reports as the real mounts give.
struct ClosedDoor {
  const char* What;
  int Errno;
  const char* Under;  // what may not be written: "" the whole door, "CTL" its CTL\ alone
  bool HelpToMove;
  bool EmptyCtl;
  const char* Number;
  const char* Message;
  std::vector<std::string> Left;
};

const ClosedDoor kClosedDoors[] = {
    {"read-only door", EROFS, "", false, false, kPathNotFound, kCreateVer, {}},
    {"read-only door with help",
     EROFS,
     "",
     true,
     false,
     kPathNotFound,
     kCopyHelp,
     {"_VELDCON.HLP"}},
    {"door without write permission",
     EACCES,
     "",
     true,
     false,
     kPathNotFound,
     kCopyHelp,
     {"_VELDCON.HLP"}},
    {"read-only empty CTL",
     EROFS,
     "CTL",
     false,
     true,
     kAccessDenied,
     kCreateVer,
     {"CTL/", "HELP/"}},
    {"empty CTL without write permission",
     EACCES,
     "CTL",
     false,
     true,
     kAccessDenied,
     kCreateVer,
     {"CTL/", "HELP/"}},
};

TEST_F(FileFaultTest, AFirstRunInADoorThatMayNotBeWrittenStopsWithTheDosError) {
  for (const ClosedDoor& c : kClosedDoors) {
    EnterNewDoor();
    if (!c.HelpToMove) fs::remove("_VELDCON.HLP");
    if (c.EmptyCtl) fs::create_directory("CTL");
    Restart();
    platform::InstallFaultyFileSystem().Fail(platform::ReadOnlyDisk(c.Errno, c.Under));
    EXPECT_EQ(ExitCodeOf(&app::StartUp), std::stoi(c.Number + 8)) << c.What;
    platform::RunExitProcs();
    platform::InstallFileSystem(nullptr);
    Report report = ReportOf(*hw);
    EXPECT_EQ(report.Number, c.Number) << c.What;
    EXPECT_EQ(report.Message, c.Message) << c.What;
    EXPECT_EQ(Tree(), c.Left) << c.What << ": only whole files are left";
  }
}

class SaveFaultTest : public SettingsTest {
 protected:
  void TearDown() override {
    platform::InstallFileSystem(nullptr);
    SettingsTest::TearDown();
  }

  // Runs a screen with `typed` in its first field and answers `answer` to "Save new
  // information?", with `faults` in force from that answer on. The exit code, -1 when the
  // program was left through Quit.
  // `atEnd` runs when the program has ended, before the faulty file system is taken away.
  int SaveScreen(uint8_t menuKey, const std::string& typed, char answer,
                 const std::function<void(platform::FaultyFileSystem&)>& faults,
                 const std::function<void(platform::FaultyFileSystem&)>& atEnd = {}) {
    platform::FaultyFileSystem* faulty = nullptr;
    platform::RunExitProcs();
    Restart();
    hw->PushKey(menuKey);
    PushCtrl('Y');
    hw->PushText(typed);
    PushEsc();
    hw->PushCapture([&] {
      faulty = &platform::InstallFaultyFileSystem();
      faults(*faulty);
    });
    hw->PushKey(static_cast<uint8_t>(answer));
    hw->PushText("3Y");
    int code = ExitCodeOf([] { app::RunProgram(); });
    platform::RunExitProcs();  // as the program's end does, closing what is still open
    if (atEnd && faulty) atEnd(*faulty);
    platform::InstallFileSystem(nullptr);
    return code;
  }
};

struct RefusedSave {
  const char* What;
  int Errno;
  bool FilesToo;  // the table files refuse writes as well as the directory
  uint8_t MenuKey;
  char Answer;
  int ExitCode;
  const char* Message;
};

const RefusedSave kRefusedSaves[] = {
    {"global settings, read-only CTL", EROFS, true, '2', 'Y', 5,
     "Error writing CTL\\_GSET.DBF [REPLACE]"},
    {"field settings, read-only CTL", EROFS, true, '1', 'Y', 5,
     "Error writing CTL\\_FSET.DBF [REPLACE]"},
    {"global settings discarded, read-only CTL", EROFS, true, '2', 'N', -1, ""},
    {"global settings, CTL without write permission", EACCES, false, '2', 'Y', 5,
     "Error writing CTL\\_GSET.DBF [REPLACE]"},
    {"field settings, CTL without write permission", EACCES, false, '1', 'Y', 5,
     "Error writing CTL\\_FSET.DBF [REPLACE]"},
};

TEST_F(SaveFaultTest, ACtlThatMayNotBeWrittenShowsTheSettingsAndRefusesToSaveThem) {
  const std::map<std::string, std::string> before = FilesHere();
  for (const RefusedSave& c : kRefusedSaves) {
    int code = SaveScreen(c.MenuKey, "D:\\DOOR", c.Answer, [&](platform::FaultyFileSystem& f) {
      for (FileFault fault : platform::ReadOnlyDisk(c.Errno, "CTL")) {
        // A directory without write permission still lets its files be written in place.
        if (!c.FilesToo && fault.Call == FileCall::OpenForWriting) continue;
        f.Fail(fault);
      }
    });
    EXPECT_EQ(code, c.ExitCode) << c.What;
    EXPECT_EQ(ReportOf(*hw).Message, c.Message) << c.What;
    EXPECT_EQ(FilesHere(), before) << c.What << ": the door changed";
  }
}

// The Field Settings save struck at each call of the save: the table is exactly as it was
// (or, past the last call, exactly the new one), and no scratch file is left.
TEST_F(SaveFaultTest, AFieldSettingsSaveStruckAtAnyCallKeepsTheWholeOldTable) {
  const std::string old = ReadBytes("CTL/_FSET.DBF");
  const std::map<std::string, std::string> before = FilesHere();
  // How many calls of each kind the save makes.
  std::map<FileCall, int> calls;
  SaveScreen('1', "Gender", 'Y', [&](platform::FaultyFileSystem& f) {
    f.BeforeCall = [&](FileCall call, int nth, const std::string&) { calls[call] = nth; };
  });
  for (const StrikeKind& k : kStrikes) {
    EXPECT_GT(calls[k.Fault.Call], 0) << k.What << ": the save makes no such call";
    for (int nth = 1; nth <= calls[k.Fault.Call]; ++nth) {
      WriteBytes("CTL/_FSET.DBF", old);
      FileFault fault = k.Fault;
      fault.Nth = nth;
      int code =
          SaveScreen('1', "Gender", 'Y', [&](platform::FaultyFileSystem& f) { f.Fail(fault); });
      const std::string where = std::string(k.What) + " at call " + std::to_string(nth);
      std::map<std::string, std::string> after = FilesHere();
      if (code == -1) {
        EXPECT_EQ(RecordBytes("CTL/_FSET.DBF", 1), " Gender     T 0") << where;
        after["CTL/_FSET.DBF"] = old;
      } else {
        EXPECT_EQ(code, k.Code) << where;
        EXPECT_EQ(ReportOf(*hw).Message, "Error writing CTL\\_FSET.DBF [REPLACE]") << where;
      }
      EXPECT_EQ(after, before) << where << ": the door holds other files or other bytes";
    }
  }
}

// The Field Settings save stopped at each of its calls to the disk in turn by a real SIGKILL
// in a child process, the host keeping every write (a kill) or only what was synced (a power
// cut): the table is the whole old one up to the rename and the whole new one after it, the
// new one once the save is over, and the next start, holding the door lock, removes the
// scratch file that the stopped copy left.
TEST_F(SaveFaultTest, AFieldSettingsSaveStoppedAtAnyCallLeavesTheOldOrTheNewTable) {
  const std::string old = ReadBytes("CTL/_FSET.DBF");
  std::map<std::string, std::string> before = FilesHere();
  int calls = 0;
  SaveScreen('1', "Gender", 'Y', [&](platform::FaultyFileSystem& f) {
    f.BeforeCall = [&](FileCall, int, const std::string&) { ++calls; };
  });
  const std::string saved = ReadBytes("CTL/_FSET.DBF");
  ASSERT_NE(saved, old);
  ASSERT_GT(calls, 3);
  for (Stop stop : kStops) {
    bool sawOld = false;
    bool sawNew = false;
    // The last stop comes after every call, when the program has ended.
    for (int kill = 1; kill <= calls + 1; ++kill) {
      const std::string where = std::string(NameOf(stop)) + " at call " + std::to_string(kill);
      WriteBytes("CTL/_FSET.DBF", old);
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        int seen = 0;
        SaveScreen(
            '1', "Gender", 'Y',
            [&](platform::FaultyFileSystem& f) {
              f.BeforeCall = [&](FileCall, int, const std::string&) {
                if (++seen == kill) StopNow(f, stop);
              };
            },
            [&](platform::FaultyFileSystem& f) { StopNow(f, stop); });
        _exit(3);  // the save ended without being stopped
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status)) << where << ": not stopped";

      const std::string table = ReadBytes("CTL/_FSET.DBF");
      EXPECT_TRUE(table == old || table == saved) << where << ": a mixed table";
      if (kill > calls) {
        EXPECT_EQ(table, saved) << where << ": the finished save was lost";
      }
      sawOld = sawOld || table == old;
      sawNew = sawNew || table == saved;

      // The next start.
      ASSERT_EQ(platform::LockDoor().Result, platform::DoorLockResult::Taken);
      Restart();
      EXPECT_EQ(ExitCodeOf(&app::StartUp), -1) << ReportOf(*hw).Message;
      platform::RunExitProcs();
      platform::UnlockDoor();
      std::map<std::string, std::string> after = FilesHere();
      after.erase(platform::kDoorLockFile);
      std::map<std::string, std::string> expected = before;
      expected["CTL/_FSET.DBF"] = table;
      EXPECT_EQ(after, expected) << where << ": the next start left these";
    }
    EXPECT_TRUE(sawOld && sawNew) << NameOf(stop) << ": never struck on both sides of the rename";
  }
}

}  // namespace
