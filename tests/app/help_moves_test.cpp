// The help files of the door's directory moved into HELP\ on a start: only files of the
// door's own and of a size help reads, by a rename where HELP\ is on the same file system,
// by a copy only across file systems, and a copy that a signal cuts short.
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/startup.h"
#include "own_mounts.h"
#include "platform/console/terminal_signals.h"
#include "platform/storage/faulty_file_system.h"
#include "table_test_support.h"

namespace fs = std::filesystem;

namespace {

class HelpMoveTest : public TableTest {};

// What is not moved stays where it is, as it is, and nothing of it reaches HELP\: a link
// (to a file elsewhere, whoever it belongs to), a FIFO, a sparse file far larger than any
// help file (its copy would fill the disk).
TEST_F(HelpMoveTest, OnlyFilesOfTheDoorsOwnOfAHelpFilesSizeAreMoved) {
  fs::create_directory("elsewhere");
  WriteBytes("elsewhere/pub.txt", "not the door's");
  struct Plant {
    const char* Name;
    std::function<bool()> Make;
  } plants[] = {
      {"_VELDCON.TXT", [] { return symlink("elsewhere/pub.txt", "_VELDCON.TXT") == 0; }},
      {"_EDITOR.HLP", [] { return symlink("elsewhere/pub.txt", "_EDITOR.HLP") == 0; }},
      {"_VELDCON.FIF", [] { return mkfifo("_VELDCON.FIF", 0644) == 0; }},
      // 50 GB that take no room, where the file system holds sparse files.
      {"_VELDCON.BIG", [] { return truncate("_VELDCON.BIG", off_t{50} << 30) == 0; }},
  };
  WriteBytes("_VELDCON.BIG", "");
  std::vector<std::string> planted;
  for (const Plant& plant : plants)
    if (plant.Make()) planted.push_back(plant.Name);
  ASSERT_GE(planted.size(), 3u);
  bool sparse = planted.size() == 4;
  if (!sparse) fs::remove("_VELDCON.BIG");
  WriteBytes("_VELDCON.HLP", "the door's help");

  app::StartUp();
  EXPECT_EQ(Listing("HELP"), std::vector<std::string>{"_VELDCON.HLP"});
  EXPECT_EQ(ReadBytes("HELP/_VELDCON.HLP"), "the door's help");
  for (const std::string& name : planted)
    EXPECT_TRUE(fs::exists(fs::symlink_status(name))) << name << " was moved";
  EXPECT_TRUE(fs::is_symlink("_VELDCON.TXT"));
  EXPECT_TRUE(fs::is_fifo("_VELDCON.FIF"));
  EXPECT_EQ(ReadBytes("elsewhere/pub.txt"), "not the door's");
  if (sparse) {
    EXPECT_EQ(fs::file_size("_VELDCON.BIG"), uintmax_t{50} << 30);
  }
}

// On one file system the file itself goes into HELP\ (the same inode, its mode): nothing
// is copied, so no disk fills up and nothing is half there at any moment.
TEST_F(HelpMoveTest, AHelpFileIsRenamedIntoHelpOnTheSameFileSystem) {
  fs::create_directory("HELP");
  WriteBytes("HELP/_VELDCON.HLP", "old help");
  WriteBytes("_VELDCON.HLP", "new help");
  ASSERT_EQ(chmod("_VELDCON.HLP", 0640), 0);
  struct stat before;
  ASSERT_EQ(stat("_VELDCON.HLP", &before), 0);
  app::StartUp();
  struct stat after;
  ASSERT_EQ(stat("HELP/_VELDCON.HLP", &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(ReadBytes("HELP/_VELDCON.HLP"), "new help");
  EXPECT_FALSE(fs::exists("_VELDCON.HLP"));
}

// HELP\ on a file system of its own: the file is copied, then erased; a signal that ends
// the program during the copy ends it at the next block, not once the whole file is
// copied, and leaves the door's file whole and no copy or scratch file in HELP\.
TEST_F(HelpMoveTest, ACopyAcrossFileSystemsEndsAtASignalAndLeavesTheFileWhole) {
  const std::string help(size_t{8} << 20, 'h');
  RUN_WITH_OWN_MOUNTS([&] {
    fs::create_directory("HELP");
    MountSmallDisk("HELP", size_t{32} << 20);
    WriteBytes("_VELDCON.HLP", help);
    app::StartUp();
    EXPECT_FALSE(fs::exists("_VELDCON.HLP"));
    EXPECT_TRUE(ReadBytes("HELP/_VELDCON.HLP") == help) << "the copy is not whole";

    WriteBytes("_VELDCON.HLP", help);
    fs::remove("HELP/_VELDCON.HLP");
    termios modes{};
    int devnull = open("/dev/null", O_RDWR);
    platform::InstallTerminalSignals(devnull, devnull, "", modes);
    platform::FaultyFileSystem& files = platform::InstallFaultyFileSystem();
    files.BeforeCall = [](platform::FileCall call, int nth, const std::string&) {
      if (call == platform::FileCall::Read && nth == 2) raise(SIGTERM);
    };
    Restart();
    int code = ExitCodeOf(&app::StartUp);
    int reads = files.Calls(platform::FileCall::Read);
    platform::InstallFileSystem(nullptr);
    platform::RemoveTerminalSignals();
    close(devnull);
    EXPECT_EQ(code, 128 + SIGTERM);
    EXPECT_LE(reads, 3) << "the copy went on after the signal";
    EXPECT_TRUE(ReadBytes("_VELDCON.HLP") == help) << "the door's file is not whole";
    EXPECT_EQ(Listing("HELP"), std::vector<std::string>{});
  });
}

}  // namespace
