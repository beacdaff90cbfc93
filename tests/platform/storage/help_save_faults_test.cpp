// A help save struck at any call by a failure of the disk, killed at any call, or cut off
// by a power cut at any call: the help file is the old one or the new one, whole, never
// missing and never empty, and the new one only once the save said so.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "door_support.h"
#include "platform/help/help_file.h"
#include "platform/storage/faulty_file_system.h"
#include "platform/storage/staged_file.h"
#include "table_test_support.h"

using platform::FileCall;
using platform::FileFault;

namespace {

const char* const kHelp = "HELP/_VELDCON.HLP";
const std::string kOld = "@@ GLOBAL SETTINGS | 1 | 0\nThe old text.\n";
const std::string kNew = "@@ GLOBAL SETTINGS | 1 | 0\nThe new text.\n\n";

// The first call of kind `call` failing with `error`.
FileFault Failing(FileCall call, int error) {
  FileFault fault;
  fault.Call = call;
  fault.Errno = error;
  return fault;
}

class HelpSaveFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory("HELP");
    WriteBytes(kHelp, kOld);
  }
  // Loads the help file and saves it with the new text; true when the save said it did.
  static bool SaveNewText() {
    platform::HelpFile file;
    if (!platform::LoadHelpFile(kHelp, file)) return false;
    platform::PutHelpEntry(file, "GLOBAL SETTINGS", 1, 0, {"The new text."});
    return platform::SaveHelpFile(kHelp, file);
  }
  static bool ScratchLeft() {
    for (const std::string& name : Listing("HELP"))
      if (platform::IsStagedName(name)) return true;
    return false;
  }

  ScratchDirectory scratch_;
};

TEST_F(HelpSaveFaults, ASaveStruckAtAnyCallLeavesTheOldFileOrTheNewOne) {
  const FileFault kStrikes[] = {
      platform::DiskFullFrom(1),
      Failing(FileCall::Sync, EIO),
      Failing(FileCall::Close, EIO),
      Failing(FileCall::Rename, EIO),
      Failing(FileCall::Create, ENOSPC),
      Failing(FileCall::ChangeAttributes, EPERM),
      Failing(FileCall::OpenForReading, EIO),
  };
  for (const FileFault& strike : kStrikes) {
    platform::FaultyFileSystem& counting = platform::InstallFaultyFileSystem();
    ASSERT_TRUE(SaveNewText());
    const int calls = counting.Calls(strike.Call);
    platform::InstallFileSystem(nullptr);
    for (int nth = 1; nth <= calls; ++nth) {
      WriteBytes(kHelp, kOld);
      FileFault fault = strike;
      fault.Nth = nth;
      platform::InstallFaultyFileSystem().Fail(fault);
      bool saved = SaveNewText();
      platform::InstallFileSystem(nullptr);
      const std::string where = "call " + std::to_string(static_cast<int>(strike.Call)) +
                                " struck at " + std::to_string(nth);
      EXPECT_EQ(ReadBytes(kHelp), saved ? kNew : kOld) << where;
      EXPECT_FALSE(ScratchLeft()) << where;
    }
  }
}

TEST_F(HelpSaveFaults, ASaveKilledOrCutOffAtAnyCallLeavesTheOldFileOrTheNewOne) {
  platform::FaultyFileSystem& counting = platform::InstallFaultyFileSystem();
  int calls = 0;
  counting.BeforeCall = [&calls](FileCall, int, const std::string&) { ++calls; };
  ASSERT_TRUE(SaveNewText());
  platform::InstallFileSystem(nullptr);
  bool sawNew = false;
  for (Stop stop : kStops) {
    // One more than the calls: the stop after the save, which must have kept the new file.
    for (int at = 1; at <= calls + 1; ++at) {
      WriteBytes(kHelp, kOld);
      sync();  // the old file is on the disk for certain, as one saved long ago
      pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        platform::FaultyFileSystem& f = platform::InstallFaultyFileSystem();
        f.BeforeCall = [&f, stop, at, seen = 0](FileCall, int, const std::string&) mutable {
          if (++seen == at) StopNow(f, stop);
        };
        if (SaveNewText()) StopNow(f, stop);
        _exit(3);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      const std::string where = std::string(NameOf(stop)) + " at call " + std::to_string(at);
      ASSERT_TRUE(WIFSIGNALED(status)) << where << ": the save failed by itself";
      const std::string now = ReadBytes(kHelp);
      EXPECT_TRUE(now == kOld || now == kNew) << where << ": " << now;
      if (at > calls) {
        EXPECT_EQ(now, kNew) << where << ": a save that was done was lost";
      }
      sawNew = sawNew || now == kNew;
      for (const std::string& name : Listing("HELP"))
        if (platform::IsStagedName(name)) std::filesystem::remove("HELP/" + name);
    }
  }
  EXPECT_TRUE(sawNew);
}

}  // namespace
