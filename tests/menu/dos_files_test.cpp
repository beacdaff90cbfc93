#include "platform/storage/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

#include "menu/dir_utils.h"
#include "platform/storage/door_handle.h"
#include "platform/storage/dos_names.h"
#include "table_test_support.h"

namespace fs = std::filesystem;
using platform::FindFiles;

TEST(DosPatternTest, MatchesByTheEightThreeRules) {
  struct Case {
    const char* Pattern;
    const char* Name;
    bool Matches;
  };
  const Case cases[] = {
      {"_VELDCON.*", "_VELDCON.HLP", true},
      {"_VELDCON.*", "_veldcon.idx", true},  // case is ignored
      {"_VELDCON.*", "_VELDCON", true},      // "*" also matches an empty extension
      {"_VELDCON.*", "_VELDCONX.HLP", false},
      {"_VELDCON.*", "_VELDCO.HLP", false},
      {"_VELDCON.*", "_VELDCON.HLP.BAK", false},  // not an 8.3 name
      {"_VELDCON.*", "_VELDCON.HELP", false},     // extension of four
      {"*.*", ".hidden", false},
      {"*.*", "README", true},
      {"*", "README", true},
      {"*", "README.TXT", false},  // no dot in the pattern: no extension
      {"A?C.TXT", "ABC.TXT", true},
      {"A?C.TXT", "AC.TXT", false},   // "?" inside a name needs a character
      {"AB?.TXT", "AB.TXT", true},    // at the end it may stand for none
      {"A*Z.TXT", "ABCD.TXT", true},  // everything after "*" in a part is ignored
      {"_EDITOR.HLP", "_Editor.Hlp", true},
      {"_EDITOR.HLP", "_EDITOR.HL", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::MatchesDosPattern(c.Pattern, c.Name), c.Matches)
        << c.Pattern << " against " << c.Name;
  }
}

class DosFilesTest : public TableTest {};

TEST_F(DosFilesTest, SearchFindsNormalFilesOnlyInSortedOrder) {
  WriteBytes("_VELDCON.ZZZ", "z");
  WriteBytes("_veldcon.hlp", "h");
  WriteBytes("_VELDCON.AAA", "a");
  fs::create_directory("_VELDCON.DIR");
  WriteBytes("OTHER.HLP", "o");
  EXPECT_EQ(FindFiles("_VELDCON.*"),
            (std::vector<std::string>{"_VELDCON.AAA", "_VELDCON.ZZZ", "_veldcon.hlp"}));
  fs::create_directory("help");
  WriteBytes("help/A.TXT", "a");
  EXPECT_EQ(FindFiles("HELP\\*.TXT"), (std::vector<std::string>{"A.TXT"}));
}

TEST_F(DosFilesTest, NamesAreFoundWhateverTheirCaseAndCreatedAsWritten) {
  fs::create_directory("ctl");
  WriteBytes("ctl/_ver.dbf", "x");
  EXPECT_EQ(platform::HostPath("CTL\\_VER.DBF"), "ctl/_ver.dbf");
  EXPECT_EQ(platform::HostPath("CTL\\_GSET.DBF"), "ctl/_GSET.DBF");
  EXPECT_EQ(platform::HostPath("HELP\\_EDITOR.HLP"), "HELP/_EDITOR.HLP");
  EXPECT_EQ(platform::HostPath("HELP\\"), "HELP");
  EXPECT_TRUE(platform::FileExists("CTL\\_VER.DBF"));
  EXPECT_FALSE(platform::FileExists("CTL\\_GSET.DBF"));
  EXPECT_FALSE(platform::FileExists("CTL"));  // a directory is no file
  menu::MakeDir("HELP\\");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"HELP", "ctl"}));
}

// What a name is counts as what it leads to, links followed, whatever its case, the door
// held or not: a link to a file is a file, a link to a folder a folder, a dangling link
// nothing at all.
TEST_F(DosFilesTest, ANameIsWhatItLeadsToThroughLinksWhateverItsCase) {
  fs::create_directories("DOOR/CTL/SUB");
  WriteBytes("DOOR/CTL/FILE", "f");
  WriteBytes("DOOR/CTL/lower", "l");
  fs::create_symlink("FILE", "DOOR/CTL/TOFILE");
  fs::create_symlink("SUB", "DOOR/CTL/TOSUB");
  fs::create_symlink("GONE", "DOOR/CTL/DANGLING");
  fs::create_symlink("lower", "DOOR/CTL/tolower");
  struct Row {
    const char* Name;
    bool File, Exists, Folder;
  };
  const Row kRows[] = {
      {"CTL\\FILE", true, true, false},       {"CTL\\SUB", false, true, true},
      {"CTL\\TOFILE", true, true, false},     {"CTL\\TOSUB", false, true, true},
      {"CTL\\DANGLING", false, false, false}, {"CTL\\MISSING", false, false, false},
      {"CTL\\LOWER", true, true, false},      {"CTL\\TOLOWER", true, true, false},
      {"ctl\\file", true, true, false},       {"CTL\\", false, true, true},
      {"NONE\\FILE", false, false, false},
  };
  for (bool held : {false, true}) {
    platform::DoorOpening door = platform::OpenDoor({"DOOR"});
    ASSERT_TRUE(door.Opened);
    if (held) platform::HoldDoorFolders({"CTL"}, door);
    for (const Row& row : kRows) {
      std::string where = std::string(row.Name) + (held ? " in the door held" : "");
      EXPECT_EQ(platform::FileExists(row.Name), row.File) << where;
      EXPECT_EQ(platform::PathExists(row.Name), row.Exists) << where;
      EXPECT_EQ(platform::IsDirectory(row.Name), row.Folder) << where;
    }
    platform::CloseDoor();
    fs::current_path("..");
  }
}

// A folder of more names than one read of the kernel's gives: every one is found.
TEST_F(DosFilesTest, AFolderOfManyNamesIsReadWhole) {
  fs::create_directory("HELP");
  std::vector<std::string> written;
  for (int i = 0; i < 3000; ++i) {
    written.push_back("F" + std::to_string(10000 + i) + ".HLP");
    WriteBytes("HELP/" + written.back(), "");
  }
  EXPECT_EQ(FindFiles("HELP\\*.HLP"), written);
}

TEST_F(DosFilesTest, DirExistsCountsAPlainFileAsADirectory) {
  fs::create_directory("help");
  WriteBytes("CTL", "not a directory");
  EXPECT_TRUE(menu::DirExists("HELP\\"));
  EXPECT_TRUE(menu::DirExists("CTL\\"));
  EXPECT_FALSE(menu::DirExists("DATA\\"));
  EXPECT_FALSE(menu::DirExists(""));
}

TEST_F(DosFilesTest, CopyGivesTheCopyTheSourceTimeAndReplacesTheDestination) {
  fs::create_directory("HELP");
  WriteBytes("_EDITOR.HLP", "new help text");
  WriteBytes("HELP/_editor.hlp", "an older and longer help text");
  const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, "_EDITOR.HLP", times, 0), 0);

  platform::CopyFile("_EDITOR.HLP", "HELP\\_EDITOR.HLP");

  EXPECT_EQ(Listing("HELP"), (std::vector<std::string>{"_editor.hlp"}));  // never duplicated
  EXPECT_EQ(ReadBytes("HELP/_editor.hlp"), "new help text");
  struct stat st;
  ASSERT_EQ(stat("HELP/_editor.hlp", &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
}

TEST_F(DosFilesTest, FailuresRaiseTheDosErrorOfTheRealCause) {
  WriteBytes("A.TXT", "a");
  WriteBytes("FILE", "a plain file");
  fs::create_directory("DIR");
  ASSERT_EQ(mkfifo("FIFO", 0644), 0);
  fs::create_symlink("LOOP", "LOOP");
  struct Case {
    std::function<void()> Body;
    uint16_t Code;
    std::string Message;
  };
  const Case cases[] = {
      {[] { platform::CopyFile("NONE.TXT", "B.TXT"); }, 2,
       "Error reading NONE.TXT [CopyFile(NONE.TXT,B.TXT)]"},
      {[] { platform::CopyFile("A.TXT", "NODIR\\B.TXT"); }, 3,
       "Error writing NODIR\\B.TXT [CopyFile(A.TXT,NODIR\\B.TXT)]"},
      {[] { platform::CopyFile("A.TXT", "FILE\\B.TXT"); }, 3,
       "Error writing FILE\\B.TXT [CopyFile(A.TXT,FILE\\B.TXT)]"},
      {[] { platform::CopyFile("A.TXT", "DIR"); }, 5, "Error writing DIR [CopyFile(A.TXT,DIR)]"},
      // A copy never takes the place of something that is no file.
      {[] { platform::CopyFile("A.TXT", "FIFO"); }, 5, "Error writing FIFO [CopyFile(A.TXT,FIFO)]"},
      // Nor of a link that names no file, being a loop.
      {[] { platform::CopyFile("A.TXT", "LOOP"); }, 3, "Error writing LOOP [CopyFile(A.TXT,LOOP)]"},
      {[] { platform::EraseFile("NONE.TXT"); }, 2, "Error erasing NONE.TXT"},
      {[] { platform::EraseFile("NODIR\\A.TXT"); }, 3, "Error erasing NODIR\\A.TXT"},
      {[] { platform::EraseFile("DIR"); }, 5, "Error erasing DIR"},
  };
  for (const Case& c : cases) {
    Raised raised = RaisedBy(c.Body);
    EXPECT_EQ(raised.Code, c.Code) << c.Message;
    EXPECT_EQ(raised.Message, c.Message);
  }
  EXPECT_EQ(Listing(),
            (std::vector<std::string>{"A.TXT", "DIR", "FIFO", "FILE", "LOOP"}));  // no leftovers
  EXPECT_EQ(fs::status("FIFO").type(), fs::file_type::fifo);
  EXPECT_TRUE(fs::is_symlink("LOOP"));
  EXPECT_EQ(Listing("DIR"), std::vector<std::string>{});
}

TEST(DosErrorTest, HostCausesMapToDosNumbers) {
  const std::pair<int, uint16_t> cases[] = {
      {ENOENT, 2}, {ENOTDIR, 3}, {EMFILE, 4},   {EACCES, 5},
      {EPERM, 5},  {EROFS, 5},   {ENOSPC, 101}, {EIO, 100},
  };
  for (auto [host, dos] : cases) EXPECT_EQ(platform::DosErrorFor(host, 100), dos) << host;
}

TEST_F(DosFilesTest, EraseRemovesTheFileFoundWhateverItsCase) {
  WriteBytes("_editor.hlp", "x");
  platform::EraseFile("_EDITOR.HLP");
  EXPECT_EQ(Listing(), std::vector<std::string>{});
}
