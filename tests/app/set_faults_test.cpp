// veldconf set meeting a disk that fails, a CTL\ that may not be written, and a kill, while
// it saves both settings tables: each table is left whole, old or new, no scratch file
// stays, and a set that stopped says why on stderr and ends with the error number, as the
// screens would. Each set runs as a process of its own (forked, with the faulty file system
// installed in it, or the built program under real mounts).
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/remedy.h"
#include "app/settings_commands.h"
#include "door_support.h"
#include "errors/errors.h"
#include "own_mounts.h"
#include "platform/storage/door_lock.h"
#include "platform/storage/faulty_file_system.h"
#include "platform/storage/staged_file.h"
#include "program_runs.h"
#include "table_test_support.h"

using platform::FileCall;
using platform::FileFault;

namespace {

// One set that changes both tables.
const std::vector<std::string> kSet = {"set", "priv=20", "j.required=5"};
const char* const kGset = "CTL/_GSET.DBF";
const char* const kFset = "CTL/_FSET.DBF";
const char* const kGsetFailed = "Error writing CTL\\_GSET.DBF [REPLACE]";

// What check prints for error `code` raised with `message`: the fatal report without its
// empty line and its dashes, and the remedy under it.
std::string ReportText(uint16_t code, const std::string& message) {
  std::vector<std::string> lines = errors::FatalReportLines(code, message);
  std::string text;
  for (size_t i = 1; i + 1 < lines.size(); ++i) text += lines[i] + "\n";
  std::string remedy = app::ControlRemedy(code, message);
  return remedy.empty() ? text : text + remedy + "\n";
}

// The files of the door, without the lock file that every set leaves.
std::map<std::string, std::string> DoorFiles() {
  std::map<std::string, std::string> files;
  for (const std::string& name : Tree())
    if (name.back() != '/' && name != platform::kDoorLockFile) files[name] = ReadBytes(name);
  return files;
}

// A table's bytes without its date of last change, which a save stamps with today.
std::string Undated(std::string bytes) {
  if (bytes.size() >= 4) bytes.replace(1, 3, "...");
  return bytes;
}

// `kSet` in a process of its own, the faulty file system installed by `arm` first; `atEnd`
// runs when the set has returned.
ProgramRun SetInChild(const std::function<void(platform::FaultyFileSystem&)>& arm,
                      const std::function<void(platform::FaultyFileSystem&)>& atEnd = {}) {
  return RunInChild([&] {
    platform::FaultyFileSystem& f = platform::InstallFaultyFileSystem();
    arm(f);
    int code = app::RunSettingsCommand(kSet, "");
    if (atEnd) atEnd(f);
    return code;
  });
}

// `kSet` struck by `fault`; the host path of the call struck goes to standard output, after
// what the set printed (nothing).
ProgramRun SetStruckBy(const FileFault& fault) {
  return RunInChild([&] {
    std::string struck;
    platform::FaultyFileSystem& f = platform::InstallFaultyFileSystem();
    f.Fail(fault);
    f.BeforeCall = [&](FileCall call, int nth, const std::string& path) {
      if (call == fault.Call && nth == fault.Nth) struck = path;
    };
    int code = app::RunSettingsCommand(kSet, "");
    std::printf("%s\n", struck.c_str());
    return code;
  });
}

bool IsScratch(const std::string& path) {
  return platform::IsStagedName(path.substr(path.find_last_of('/') + 1));
}

class SetFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramRun made = RunVeldconf({"set", "--init", "priv=0"});
    ASSERT_EQ(made.Code, 0) << made.Err;
    old_ = DoorFiles();
    // The tables of a set that met no fault.
    ProgramRun set = SetInChild([](platform::FaultyFileSystem&) {});
    ASSERT_EQ(set.Code, 0) << set.Err;
    new_ = DoorFiles();
    ASSERT_NE(new_[kGset], old_[kGset]);
    ASSERT_NE(new_[kFset], old_[kFset]);
    PutBack();
  }
  void PutBack() {
    for (const char* table : {kGset, kFset}) WriteBytes(table, old_[table]);
  }
  bool IsNew(const char* table) { return Undated(ReadBytes(table)) == Undated(new_[table]); }
  bool IsOld(const char* table) { return ReadBytes(table) == old_[table]; }
  // The door holds its files as before, each settings table whole: the old or the new one.
  void ExpectOnlyWholeTables(const std::string& where) {
    std::map<std::string, std::string> files = DoorFiles();
    for (const char* table : {kGset, kFset}) {
      EXPECT_TRUE(IsOld(table) || IsNew(table)) << where << ": " << table << " is neither";
      files.erase(table);
    }
    std::map<std::string, std::string> rest = old_;
    rest.erase(kGset), rest.erase(kFset);
    EXPECT_EQ(files, rest) << where << ": the door holds other files or other bytes";
  }

  ScratchDirectory scratch_;
  std::map<std::string, std::string> old_, new_;
};

// One kind of fault, struck at each call of its kind in turn, and the error numbers it may
// end in: a read fails as a read, or as the write of the save that was reading.
struct Strike {
  const char* What;
  FileFault Fault;  // Nth is set by the test
  std::vector<int> Numbers;
};

// The first call of kind `call` failing with `error`, on any path. Made by a function, not
// braced in the table: GCC 12 at -O3 takes the path string of a braced fault in a static
// table for uninitialised (-Wmaybe-uninitialized).
FileFault Failing(FileCall call, int error) {
  FileFault fault;
  fault.Call = call;
  fault.Errno = error;
  return fault;
}

FileFault ShortWrite() {
  FileFault fault = Failing(FileCall::Write, 0);
  fault.ShortWrite = true;
  return fault;
}

const Strike kStrikes[] = {
    {"a full disk", platform::DiskFullFrom(1), {101}},
    {"a short write", ShortWrite(), {101}},
    {"a failing flush", Failing(FileCall::Sync, EIO), {101}},
    {"a failing close", Failing(FileCall::Close, EIO), {101}},
    {"a failing rename", Failing(FileCall::Rename, EIO), {101}},
    {"no room for a new file", Failing(FileCall::Create, ENOSPC), {101}},
    // The tables are opened for reading: what may fail of an open for writing is the check
    // that the table to be replaced may be written, as a write of the save.
    {"a failing open", Failing(FileCall::OpenForWriting, EIO), {101}},
    {"a failing change of times", Failing(FileCall::ChangeAttributes, EIO), {101}},
    {"a failing read", Failing(FileCall::Read, EIO), {100, 101}},
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// How many calls of that kind `kSet` makes, counted in a child of its own.
int CallsOfSet(FileCall call) {
  ProgramRun count = RunInChild([call] {
    platform::FaultyFileSystem& f = platform::InstallFaultyFileSystem();
    if (app::RunSettingsCommand(kSet, "") != 0) return 1;
    std::printf("%d\n", f.Calls(call));
    return 0;
  });
  return count.Code == 0 ? std::stoi(count.Out) : -1;
}

TEST_F(SetFaults, ASetStruckAtAnyCallLeavesEachTableOldOrNewAndSaysWhy) {
  for (const Strike& k : kStrikes) {
    int calls = CallsOfSet(k.Fault.Call);
    PutBack();
    EXPECT_GT(calls, 0) << k.What << ": a set makes no such call";
    for (int nth = 1; nth <= calls; ++nth) {
      FileFault fault = k.Fault;
      fault.Nth = nth;
      ProgramRun run = SetStruckBy(fault);
      const std::string struck = run.Out.substr(0, run.Out.size() - 1);
      const std::string where =
          std::string(k.What) + " at call " + std::to_string(nth) + " (" + struck + ")";
      ExpectOnlyWholeTables(where);
      if (run.Code == 0) {
        // A call the save does not depend on: the flush of a directory, the close of the
        // old table; or a short write that the next write finished. A new table whose
        // write, flush, close or rename failed is never taken as saved.
        EXPECT_TRUE(k.Fault.ShortWrite || !IsScratch(struck)) << where << ": taken as saved";
        EXPECT_EQ(run.Err, "") << where;
        EXPECT_TRUE(IsNew(kGset) && IsNew(kFset)) << where << ": done, but not saved";
      } else {
        // The report, as check prints it: its number is the exit status, its message
        // names the table, and the remedy stands under it where there is one.
        std::vector<std::string> lines = Lines(run.Err);
        ASSERT_GE(lines.size(), 3u) << where << ": " << run.Err;
        int number = lines[1].size() > 11 ? std::atoi(lines[1].c_str() + 8) : -1;
        EXPECT_NE(std::find(k.Numbers.begin(), k.Numbers.end(), number), k.Numbers.end())
            << where << ": " << run.Err;
        EXPECT_EQ(run.Code, errors::ExitCodeFor(static_cast<uint16_t>(number))) << where;
        EXPECT_EQ(run.Err, ReportText(static_cast<uint16_t>(number), lines[2])) << where;
        bool global = lines[2].find("CTL\\_GSET.DBF") != std::string::npos;
        bool field = lines[2].find("CTL\\_FSET.DBF") != std::string::npos;
        EXPECT_TRUE(global || field) << where << ": the report names no table: " << run.Err;
        // Both tables take their new contents together: a set that stopped leaves both
        // old, the global one put back when the stop came after it was in place, and a
        // report of the questionnaire's table that came after the global one's save says
        // that that one was kept.
        EXPECT_TRUE(IsOld(kFset)) << where;
        EXPECT_TRUE(IsOld(kGset)) << where << ": " << lines[2];
        if (lines[2].find("kept as before") != std::string::npos) {
          EXPECT_TRUE(field && global) << where << ": " << lines[2];
        }
      }
      PutBack();
    }
  }
}

// The questionnaire's table fails to take its new contents after the global one took its
// own: the global one is put back, and the report names both.
TEST_F(SetFaults, ASecondTableThatCannotBeSavedPutsTheFirstBackAndTheReportNamesBoth) {
  const int syncs = CallsOfSet(FileCall::Sync);
  PutBack();
  const char* const kBoth = "Error writing CTL\\_FSET.DBF; CTL\\_GSET.DBF kept as before [REPLACE]";
  struct Case {
    const char* What;
    FileFault Fault;
  };
  FileFault rename = Failing(FileCall::Rename, EIO);
  rename.Under = kFset;
  // The last flush of the set is that of CTL\ after the record of the renames is removed;
  // the one before it follows the questionnaire's rename.
  FileFault flush = Failing(FileCall::Sync, EIO);
  flush.Nth = syncs - 1;
  const Case kCases[] = {{"its rename", rename}, {"the flush of its directory", flush}};
  for (const Case& c : kCases) {
    ProgramRun run = SetStruckBy(c.Fault);
    EXPECT_EQ(run.Code, errors::ExitCodeFor(101)) << c.What;
    EXPECT_EQ(run.Err, ReportText(101, kBoth)) << c.What;
    EXPECT_EQ(DoorFiles(), old_) << c.What << ": the door changed";
    PutBack();
  }
}

// A CTL\ that may not be written, as the seam answers for a read-only mount (the tables
// refuse to be opened for writing too) and for a directory without write permission (the
// tables may be written in place, but no file made beside them).
TEST_F(SetFaults, ASetIntoACtlThatMayNotBeWrittenIsRefusedWithTheRemedy) {
  const std::string expected = ReportText(5, kGsetFailed);
  ASSERT_NE(Lines(expected).size(), 3u) << "the report has no remedy line: " << expected;
  for (bool readOnlyMount : {true, false}) {
    const char* what = readOnlyMount ? "read-only CTL" : "CTL without write permission";
    ProgramRun run = SetInChild([&](platform::FaultyFileSystem& f) {
      for (FileFault fault : platform::ReadOnlyDisk(readOnlyMount ? EROFS : EACCES, "CTL")) {
        if (!readOnlyMount && fault.Call == FileCall::OpenForWriting) continue;
        f.Fail(fault);
      }
    });
    EXPECT_EQ(run.Code, 5) << what;
    EXPECT_EQ(run.Err, expected) << what;
    EXPECT_EQ(DoorFiles(), old_) << what << ": the door changed";
  }
}

// The same against the kernel, in a mount namespace of its own: CTL\ mounted read-only, and
// CTL\ on a disk that the three tables fill, so that no new copy of one fits beside them.
TEST_F(SetFaults, ASetIntoARealReadOnlyOrFullCtlStopsAndChangesNothing) {
  RUN_WITH_OWN_MOUNTS([&] {
    MakeReadOnly("CTL");
    ProgramRun run = RunVeldconf(kSet);
    EXPECT_EQ(run.Code, 5);
    EXPECT_EQ(run.Err, ReportText(5, kGsetFailed));
    EXPECT_EQ(DoorFiles(), old_) << "read-only: the door changed";
  });
  RUN_WITH_OWN_MOUNTS([&] {
    MountSmallDisk("CTL", 3 * 4096);  // a page for each table
    for (const auto& [name, bytes] : old_)
      if (name.starts_with("CTL/")) WriteBytes(name, bytes);
    ProgramRun run = RunVeldconf(kSet);
    EXPECT_EQ(run.Code, 101);
    EXPECT_EQ(run.Err, ReportText(101, kGsetFailed));
    EXPECT_EQ(DoorFiles(), old_) << "full: the door changed";
  });
}

// The set stopped by a real SIGKILL at each of its calls to the disk in turn, the host
// keeping every write (a kill) or only what was synced (a power cut): each table is the
// whole old one or the whole new one, both are new once the set has returned, and the next
// set, holding the door lock, removes the scratch files the stopped one left.
TEST_F(SetFaults, ASetStoppedAtAnyCallLeavesEachTableOldOrNewAndTheNextRunClearsUp) {
  ProgramRun counted = RunInChild([] {
    int calls = 0;
    platform::FaultyFileSystem& f = platform::InstallFaultyFileSystem();
    f.BeforeCall = [&](FileCall, int, const std::string&) { ++calls; };
    if (app::RunSettingsCommand(kSet, "") != 0) return 1;
    std::printf("%d\n", calls);
    return 0;
  });
  ASSERT_EQ(counted.Code, 0) << counted.Err;
  const int calls = std::stoi(counted.Out);
  PutBack();
  ASSERT_GT(calls, 3);
  for (Stop stop : kStops) {
    bool sawScratch = false, sawHalf = false;
    // The last stop comes after every call, when the set has returned.
    for (int kill = 1; kill <= calls + 1; ++kill) {
      const std::string where = std::string(NameOf(stop)) + " at call " + std::to_string(kill);
      ProgramRun run = SetInChild(
          [kill, stop](platform::FaultyFileSystem& f) {
            f.BeforeCall = [&f, kill, stop, seen = 0](FileCall, int, const std::string&) mutable {
              if (++seen == kill) StopNow(f, stop);
            };
          },
          [stop](platform::FaultyFileSystem& f) { StopNow(f, stop); });
      ASSERT_EQ(run.Code, -1) << where << ": not stopped";
      for (const std::string& name : Listing("CTL"))
        sawScratch = sawScratch || platform::IsStagedName(name);
      for (const char* table : {kGset, kFset}) {
        EXPECT_TRUE(IsOld(table) || IsNew(table)) << where << ": " << table << " is neither";
        if (kill > calls) {
          EXPECT_TRUE(IsNew(table)) << where << ": the set of " << table << " was lost";
        }
      }
      sawHalf = sawHalf || (IsNew(kGset) && IsOld(kFset));

      ProgramRun next = RunVeldconf(kSet);
      EXPECT_EQ(next.Code, 0) << where << ": " << next.Err;
      std::map<std::string, std::string> expected = old_;
      expected[kGset] = new_[kGset], expected[kFset] = new_[kFset];
      std::map<std::string, std::string> after = DoorFiles();
      for (const char* table : {kGset, kFset}) {
        EXPECT_TRUE(IsNew(table)) << where << ": the next set did not save " << table;
        after[table] = new_[table];
      }
      EXPECT_EQ(after, expected) << where << ": the next set left these";
      PutBack();
    }
    // A power cut takes back the name of a scratch file too: its directory is not flushed
    // before the rename.
    EXPECT_TRUE(sawScratch || stop == Stop::PowerCut)
        << "no kill struck while a scratch file stood";
    EXPECT_TRUE(sawHalf) << NameOf(stop) << ": none struck between the saves of the two tables";
  }
}

}  // namespace
