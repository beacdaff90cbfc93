// A door directory on a disk that fills up: a first run stops with error 101 wherever the
// disk runs out, and leaves only whole files; the next run with room finishes the job.
// Every save builds a new file beside the old one, so a settings save or a help text saved
// on a full disk fails with 101 and keeps the old file whole.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "app/program.h"
#include "app/startup.h"
#include "door_support.h"
#include "own_mounts.h"
#include "platform/process/program_exit.h"
#include "settings_test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kPage = 4096;
constexpr size_t kDiskSize = 16 * kPage;
const char* const kDiskFull = "Error # 101 (Disk write error (probable cause: Disk Full).)";

// Fills the disk that holds `filler` until it refuses more, then gives `pages` pages back.
void FillLeaving(const std::string& filler, size_t pages) {
  int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  const std::string chunk(kPage, 'f');
  off_t size = 0;
  while (write(fd, chunk.data(), chunk.size()) == static_cast<ssize_t>(chunk.size())) {
    size += static_cast<off_t>(kPage);
  }
  ASSERT_GE(size, static_cast<off_t>(pages * kPage)) << "the disk is smaller than asked";
  ASSERT_EQ(ftruncate(fd, size - static_cast<off_t>(pages * kPage)), 0);
  close(fd);
}

void MakeEmptyDirectory(const fs::path& dir) {
  fs::remove_all(dir);
  fs::create_directory(dir);
}

class FullDiskTest : public TableTest {
 protected:
  // The files of a first run that had room, to compare with what a full disk left.
  std::map<std::string, std::string> WholeFirstRun() {
    fs::path top = fs::current_path();
    MakeEmptyDirectory("reference");
    fs::current_path("reference");
    WriteBytes("_VELDCON.HLP", kHelpText);
    Restart();
    app::StartUp();
    platform::RunExitProcs();
    std::map<std::string, std::string> files;
    for (const std::string& name : Tree()) {
      if (name.back() != '/') files[name] = ReadBytes(name);
    }
    fs::current_path(top);
    return files;
  }
};

struct FillingDoor {
  const char* What;
  bool HelpToMove;
  // Each step that failed, in the order the disk ran out before them.
  std::vector<std::string> Failures;
};

const FillingDoor kFillingDoors[] = {
    {"no help file",
     false,
     {"Error writing CTL\\_VER.DBF. [CreateDbf]", "Error writing CTL\\_GSET.DBF. [CreateDbf]",
      "Error writing CTL\\_FSET.DBF. [CreateDbf]"}},
    // Renamed into HELP\, the help file takes no room of its own on the disk.
    {"a help file to move",
     true,
     {"Error writing CTL\\_VER.DBF. [CreateDbf]", "Error writing CTL\\_GSET.DBF. [CreateDbf]",
      "Error writing CTL\\_FSET.DBF. [CreateDbf]"}},
};

TEST_F(FullDiskTest, AFirstRunStopsWhereTheDiskFillsAndLeavesOnlyWholeFiles) {
  std::map<std::string, std::string> whole = WholeFirstRun();
  whole["_VELDCON.HLP"] = kHelpText;  // not moved yet
  fs::path top = fs::current_path();
  for (const FillingDoor& c : kFillingDoors) {
    RUN_WITH_OWN_MOUNTS([&] {
      fs::create_directory("disk");
      MountSmallDisk("disk", kDiskSize);
      std::vector<std::string> failures;
      bool finished = false;
      for (size_t pages = 0; pages < kDiskSize / kPage && !finished; ++pages) {
        MakeEmptyDirectory("disk/door");
        if (c.HelpToMove) WriteBytes("disk/door/_VELDCON.HLP", kHelpText);
        FillLeaving("disk/filler", pages);
        fs::current_path("disk/door");
        Restart();
        int code = ExitCodeOf(&app::StartUp);
        finished = code == -1;
        Report report = ReportOf(*hw);
        if (!finished) {
          EXPECT_EQ(code, 101) << c.What << ", " << pages << " pages free";
          EXPECT_EQ(report.Number, kDiskFull) << c.What << ", " << pages << " pages free";
          if (failures.empty() || failures.back() != report.Message) {
            failures.push_back(report.Message);
          }
        }
        platform::RunExitProcs();
        for (const std::string& name : Tree()) {
          if (name.back() == '/') continue;
          // Without a help file to move, the help system writes an empty one of its own.
          if (name == "HELP/_VELDCON.HLP" && !c.HelpToMove) continue;
          EXPECT_TRUE(whole.count(name) && whole.at(name) == ReadBytes(name))
              << c.What << ", " << pages << " pages free: " << name << " is not whole";
        }
        if (c.HelpToMove) {
          EXPECT_TRUE(fs::exists("_VELDCON.HLP") || fs::exists("HELP/_VELDCON.HLP"))
              << c.What << ", " << pages << " pages free: the help file was lost";
        }
        fs::current_path(top);
      }
      EXPECT_TRUE(finished) << c.What << ": never finished with the disk all free";
      EXPECT_EQ(failures, c.Failures) << c.What;
    });
  }
}

TEST_F(FullDiskTest, NeitherSettingsNorAHelpTextSaveOnAFullDiskAndTheOldFilesStay) {
  RUN_WITH_OWN_MOUNTS([&] {
    fs::create_directory("disk");
    MountSmallDisk("disk", kDiskSize);
    fs::create_directory("disk/door");
    WriteBytes("disk/door/_VELDCON.HLP", kHelpText);
    fs::current_path("disk/door");
    Restart();
    app::StartUp();
    platform::RunExitProcs();
    FillLeaving("../filler", 0);
    const std::string tableBefore = ReadBytes("CTL/_GSET.DBF");

    // Global Settings: a new path, saved.
    Restart();
    hw->PushKey('2');
    hw->PushKey(25);  // Ctrl-Y empties the field
    hw->PushText("D:\\DOOR");
    hw->PushKey(13);
    hw->PushKey(27);
    hw->PushText("Y3Y");
    EXPECT_EQ(ExitCodeOf([] { app::RunProgram(); }), 101);
    EXPECT_EQ(ReportOf(*hw).Number, kDiskFull);
    EXPECT_EQ(ReportOf(*hw).Message, "Error writing CTL\\_GSET.DBF [REPLACE]");
    platform::RunExitProcs();
    EXPECT_EQ(ReadBytes("CTL/_GSET.DBF"), tableBefore) << "the old table was changed";

    // The help text of that screen, edited and saved.
    Restart();
    hw->PushKey('2');
    hw->PushExtended(104);  // Alt-F1
    hw->PushPause(100);
    hw->PushText("More.");
    hw->PushKey(27);
    hw->PushKey('Y');
    EXPECT_EQ(ExitCodeOf([] { app::RunProgram(); }), 101);
    EXPECT_EQ(ReportOf(*hw).Message, "Error writing HELP\\_VELDCON.HLP [Help]");
    platform::RunExitProcs();
    EXPECT_EQ(ReadBytes("HELP/_VELDCON.HLP"), kHelpText) << "the old help text was lost";
    EXPECT_EQ(Tree(), (std::vector<std::string>{"CTL/", "CTL/_FSET.DBF", "CTL/_GSET.DBF",
                                                "CTL/_VER.DBF", "HELP/", "HELP/_VELDCON.HLP"}));
  });
}

}  // namespace
