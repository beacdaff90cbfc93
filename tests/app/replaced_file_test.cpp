// A save writes the file that was loaded, and only that one. A table or help file that is
// swapped for a link (to a file of someone else's), a FIFO or another file between the
// moment it was read and the moment it is saved is refused with a message, and nothing
// is written: not the link's target, not the file put in its place.
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "app/settings_commands.h"
#include "platform/help/help_file.h"
#include "platform/storage/faulty_file_system.h"
#include "platform/storage/staged_file.h"
#include "program_runs.h"
#include "table_test_support.h"
#include "test_support.h"

namespace fs = std::filesystem;
using platform::FileCall;

namespace {

const char* const kVictimText = "ORIGINAL\n";
const char* const kGset = "CTL/_GSET.DBF";
const char* const kReplaced =
    "CTL\\_GSET.DBF was replaced by another file since it was read; nothing was saved [REPLACE]";

class ReplacedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    top_ = fs::current_path();
    fs::create_directory("victim");
    WriteBytes("victim/secret.conf", kVictimText);
    fs::permissions("victim/secret.conf", fs::perms(0600));
    fs::create_directory("door");
    fs::current_path("door");
    ProgramRun made = RunVeldconf({"set", "--init", "priv=0"});
    ASSERT_EQ(made.Code, 0) << made.Err;
  }
  void TearDown() override { fs::current_path(top_); }

  std::string Victim() const { return (top_ / "victim/secret.conf").string(); }
  // The file outside the door is as it was, and nothing was made beside it.
  void ExpectVictimUntouched(const std::string& where) {
    EXPECT_EQ(ReadBytes(Victim()), kVictimText) << where << ": the link's target was written";
    EXPECT_EQ(fs::status(Victim()).permissions(), fs::perms(0600)) << where;
    EXPECT_EQ(Listing((top_ / "victim").string()), std::vector<std::string>{"secret.conf"})
        << where;
  }
  static bool ScratchLeft(const std::string& dir) {
    for (const std::string& name : Listing(dir))
      if (platform::IsStagedName(name)) return true;
    return false;
  }

  ScratchDirectory scratch_;
  fs::path top_;
};

struct Swap {
  const char* What;
  std::function<void(const std::string& victim)> Put;  // what takes the table's name
  fs::file_type Kept;                                  // and stays there
};

const Swap kSwaps[] = {
    {"a link to a file outside the door",
     [](const std::string& victim) { fs::create_symlink(victim, kGset); }, fs::file_type::symlink},
    {"a FIFO", [](const std::string&) { ASSERT_EQ(mkfifo(kGset, 0644), 0); }, fs::file_type::fifo},
    {"another table", [](const std::string&) { fs::copy_file("CTL/real.dbf", kGset); },
     fs::file_type::regular},
};

// The set is struck where the swap is hardest to see: while its copy of the table is being
// made (after the name was checked once), and just before the copy takes the name.
TEST_F(ReplacedFileTest, ATableSwappedDuringASetIsRefusedAndNothingIsWritten) {
  for (FileCall at : {FileCall::Create, FileCall::Rename}) {
    for (const Swap& swap : kSwaps) {
      const std::string where =
          std::string(swap.What) + (at == FileCall::Create ? ", while copying" : ", at the rename");
      const std::string old = ReadBytes(kGset);
      ProgramRun run = RunInChild([&] {
        platform::FaultyFileSystem& f = platform::InstallFaultyFileSystem();
        f.BeforeCall = [&, done = false](FileCall call, int, const std::string& path) mutable {
          if (done || call != at || path.rfind("CTL/", 0) != 0) return;
          done = true;
          fs::rename(kGset, "CTL/real.dbf");
          swap.Put(Victim());
        };
        return app::RunSettingsCommand({"set", "priv=9"}, "");
      });
      EXPECT_EQ(run.Code, 5) << where << ": " << run.Err;
      EXPECT_NE(run.Err.find(kReplaced), std::string::npos) << where << ": " << run.Err;
      ExpectVictimUntouched(where);
      EXPECT_EQ(ReadBytes("CTL/real.dbf"), old) << where << ": the table read was written";
      EXPECT_FALSE(ScratchLeft("CTL")) << where;
      EXPECT_EQ(fs::symlink_status(kGset).type(), swap.Kept) << where << ": it was replaced";
      if (swap.Kept == fs::file_type::regular) {
        EXPECT_EQ(ReadBytes(kGset), old) << where;
      }
      fs::remove(kGset);
      fs::rename("CTL/real.dbf", kGset);
    }
  }
}

// A second process swaps the table for a link to a file outside the door and back, as fast
// as it can, while sets run one after the other: whichever way each set goes, the file
// outside is never written.
TEST_F(ReplacedFileTest, ATableSwappedForALinkInALoopNeverLetsASetWriteTheLinksTarget) {
  fs::create_symlink(Victim(), "CTL/link");
  pid_t swapper = fork();
  ASSERT_GE(swapper, 0);
  if (swapper == 0) {
    // The table stands at its name most of the time, as in a door in use; the link now
    // and then, for as long as a set takes to read or to save.
    for (bool table = true;; table = !table) {
      renameat2(AT_FDCWD, kGset, AT_FDCWD, "CTL/link", RENAME_EXCHANGE);
      usleep(table ? 300 : 2000);
    }
  }
  int saved = 0, refused = 0, caught = 0;
  for (int i = 0; i < 100; ++i) {
    ProgramRun run = RunVeldconf({"set", "priv=" + std::to_string(i % 200)});
    (run.Code == 0 ? saved : refused)++;
    if (run.Err.find("was replaced by another file") != std::string::npos) ++caught;
  }
  kill(swapper, SIGKILL);
  std::printf("%d sets saved, %d refused, %d of them as replaced\n", saved, refused, caught);
  waitpid(swapper, nullptr, 0);
  ExpectVictimUntouched("after " + std::to_string(saved) + " sets saved and " +
                        std::to_string(refused) + " refused");
  // One of the two names is still the link, the other the table.
  EXPECT_NE(fs::is_symlink(kGset), fs::is_symlink("CTL/link"));
}

// The same for a help text: the file read is what a save replaces.
TEST_F(ReplacedFileTest, AHelpFileSwappedBeforeItsSaveIsRefusedAndNothingIsWritten) {
  const char* const kHelp = "HELP/_VELDCON.HLP";
  const std::string text = "@@ GLOBAL SETTINGS | 1 | 0\nOld.\n";
  struct HelpSwap {
    const char* What;
    std::function<void()> Put;
  } swaps[] = {
      {"a link to a file outside the door", [&] { fs::create_symlink(Victim(), kHelp); }},
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(kHelp, 0644), 0); }},
      {"another help file", [&] { WriteBytes(kHelp, text); }},
      {"nothing", [] {}},
  };
  for (const HelpSwap& swap : swaps) {
    WriteBytes(kHelp, text);
    platform::HelpFile file;
    ASSERT_TRUE(platform::LoadHelpFile(kHelp, file));
    platform::PutHelpEntry(file, "GLOBAL SETTINGS", 1, 0, {"New."});
    fs::remove(kHelp);
    swap.Put();
    int error = 0;
    EXPECT_FALSE(platform::SaveHelpFile(kHelp, file, &error)) << swap.What;
    EXPECT_EQ(error, platform::kNotTheLoadedFile) << swap.What;
    ExpectVictimUntouched(swap.What);
    EXPECT_FALSE(ScratchLeft("HELP")) << swap.What;
    if (fs::is_regular_file(fs::symlink_status(kHelp))) {
      EXPECT_EQ(ReadBytes(kHelp), text) << swap.What;
    }
    fs::remove(kHelp);
  }
}

}  // namespace
