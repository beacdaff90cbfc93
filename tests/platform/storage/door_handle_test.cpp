// The door held: what is done to the names of the door after it was found cannot lead the
// storage calls elsewhere, a guarded walk refuses a link of root's into another user's
// folder and names it, and what a name leads to is looked at before it is opened.
#include "platform/storage/door_handle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/storage/dbf_engine.h"
#include "platform/storage/file_system.h"
#include "platform/storage/staged_file.h"
#include "table_test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

class DoorHandleTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    top_ = fs::current_path().string();
    fs::create_directories("DOOR/CTL");
    fs::create_directories("DOOR/HELP");
    fs::create_directory("VICTIM");
  }
  void TearDown() override {
    platform::CloseDoor();
    fs::current_path(top_);
    TableTest::TearDown();
  }
  // Holds DOOR and its folders, as the program does at its start.
  void HoldDoor() {
    platform::DoorOpening door = platform::OpenDoor({"DOOR"});
    ASSERT_TRUE(door.Opened) << door.Errno;
    platform::HoldDoorFolders({"CTL", "HELP"}, door);
  }
  std::string top_;
};

// Once held, CTL and HELP are the folders found at the start: each swapped afterwards for a
// link to VICTIM (the folder moved aside), a table built and a help file saved still land
// in the folder moved aside, and VICTIM gets nothing.
TEST_F(DoorHandleTest, FoldersSwappedAfterTheyWereHeldLeadNoWriteElsewhere) {
  HoldDoor();
  for (const char* folder : {"CTL", "HELP"}) {
    fs::rename(folder, std::string(folder) + ".aside");
    fs::create_directory_symlink(top_ + "/VICTIM", folder);
  }
  const platform::FieldDef fields[] = {{"NUM", 'N', 5, 2}};
  platform::CreateDbf("CTL\\_VER.DBF", fields);
  platform::StagedFile help;
  ASSERT_EQ(help.Begin("HELP/_VELDCON.HLP", 0644), 0);
  ASSERT_EQ(help.Write("@@ A | 1 | 1\n", 13), 0);
  ASSERT_EQ(help.Commit(), 0);
  EXPECT_TRUE(fs::is_regular_file("CTL.aside/_VER.DBF"));
  EXPECT_TRUE(fs::is_regular_file("HELP.aside/_VELDCON.HLP"));
  EXPECT_TRUE(fs::is_empty(top_ + "/VICTIM")) << "a write followed the swapped name";
}

// A door that is gone from its name (moved, the name taken by another folder) is still the
// door: the names are reached from the door found, not from its name.
TEST_F(DoorHandleTest, TheDoorMovedAwayIsStillTheDoorWorkedIn) {
  HoldDoor();
  fs::rename(top_ + "/DOOR", top_ + "/MOVED");
  fs::create_directory(top_ + "/DOOR");
  int fd = platform::Files().Open("CTL/new", O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  platform::Files().Close(fd);
  EXPECT_TRUE(fs::exists(top_ + "/MOVED/CTL/new"));
  EXPECT_TRUE(fs::is_empty(top_ + "/DOOR"));
}

// Root guarded: a table that is a link of root's whose target lies in a folder of another
// user's, and a link of that user's on the way, are not followed; the step is named. A link
// of root's to a folder of root's is followed as before.
TEST_F(DoorHandleTest, AGuardedWalkRefusesALinkIntoAnotherUsersFolderAndNamesIt) {
  if (geteuid() != 0) GTEST_SKIP() << "a folder of another user's needs root to make";
  fs::create_directory("THEIRS");
  ASSERT_EQ(chown("THEIRS", kNobody, kNobody), 0);
  WriteBytes("THEIRS/gset", "theirs\n");
  ASSERT_EQ(symlink((top_ + "/THEIRS").c_str(), "VICTIM/link"), 0);
  ASSERT_EQ(lchown("VICTIM/link", kNobody, kNobody), 0);
  WriteBytes("VICTIM/ver", "root's\n");
  ASSERT_EQ(symlink((top_ + "/THEIRS/gset").c_str(), "DOOR/CTL/_GSET.DBF"), 0);
  ASSERT_EQ(symlink((top_ + "/VICTIM/link/gset").c_str(), "DOOR/CTL/_FSET.DBF"), 0);
  ASSERT_EQ(symlink((top_ + "/VICTIM/ver").c_str(), "DOOR/CTL/_VER.DBF"), 0);
  HoldDoor();
  platform::GuardDoor(0);
  struct Row {
    const char* Name;
    std::string Names;  // the step the refusal names
  };
  const Row kRows[] = {
      {"CTL/_GSET.DBF", "the folder " + top_ + "/THEIRS belongs to nobody"},
      {"CTL/_FSET.DBF", "the link " + top_ + "/VICTIM/link belongs to nobody"},
  };
  for (const Row& row : kRows) {
    int fd = platform::Files().Open(row.Name, O_RDONLY | O_CLOEXEC);
    EXPECT_LT(fd, 0) << row.Name << " was opened";
    EXPECT_EQ(errno, EACCES) << row.Name;
    EXPECT_EQ(platform::LastUnsafeStep(), row.Names);
    if (fd >= 0) platform::Files().Close(fd);
  }
  int fd = platform::Files().Open("CTL/_VER.DBF", O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0) << "a link of root's to root's file";
  if (fd >= 0) platform::Files().Close(fd);
}

// A FIFO, and a link to one, where a file is opened: the open answers with a descriptor
// that fstat takes and nothing reads, and no reader ever appears on the FIFO (a writer
// waiting on it is never let through).
TEST_F(DoorHandleTest, AFifoWhereAFileIsOpenedIsLookedAtNeverOpened) {
  HoldDoor();
  ASSERT_EQ(mkfifo("CTL/fifo", 0600), 0);
  ASSERT_EQ(symlink("fifo", "CTL/_GSET.DBF"), 0);
  for (const char* name : {"CTL/fifo", "CTL/_GSET.DBF"}) {
    for (int flags : {O_RDONLY, O_RDWR}) {
      int fd = platform::Files().Open(name, flags | O_NONBLOCK | O_CLOEXEC);
      ASSERT_GE(fd, 0) << name;
      struct stat st;
      EXPECT_EQ(platform::Files().FileStat(fd, &st), 0);
      EXPECT_TRUE(S_ISFIFO(st.st_mode)) << name;
      char byte;
      EXPECT_LT(platform::Files().Read(fd, &byte, 1), 0) << name << " could be read";
      // A writer that waits for no one: it is refused, as no reader holds the FIFO open.
      int writer = open("CTL/fifo", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      EXPECT_LT(writer, 0) << name << " was opened for reading";
      EXPECT_EQ(errno, ENXIO);
      if (writer >= 0) close(writer);
      platform::Files().Close(fd);
    }
  }
}

}  // namespace
