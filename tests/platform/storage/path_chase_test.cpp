// A walk from a folder of the caller's: it never closes that folder and leaks none of the
// folders it opens on the way, and the descriptor it hands back is the very file it looked
// at, whatever the name leads to afterwards.
#include "platform/storage/path_chase.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "table_test_support.h"

namespace fs = std::filesystem;

namespace {

int OpenDescriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

class PathChaseTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    fs::create_directories("DOOR/CTL");
    WriteBytes("DOOR/CTL/_VER.DBF", "ver\n");
    WriteBytes("DOOR/file", "file\n");
    fs::create_directory_symlink("CTL", "DOOR/ctl-link");
    fs::create_symlink("_VER.DBF", "DOOR/CTL/ver-link");
    fs::create_symlink(fs::absolute("DOOR/file").string(), "DOOR/absolute-link");
    door_ = open("DOOR", O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(door_, 0);
  }
  void TearDown() override {
    if (door_ >= 0) close(door_);
    TableTest::TearDown();
  }
  int door_ = -1;
};

// Every shape of walk (a name in the start, in a folder below, the start itself, up and back,
// through a link to a folder, a link by absolute path, a missing name), guarded or not, with
// or without a descriptor handed back: the start stays open and is still the door, the
// walk's Directory is the start where the name is in it, and nothing is left open after.
TEST_F(PathChaseTest, AWalkFromTheCallersFolderLeavesItOpenAndLeaksNothing) {
  struct stat door;
  ASSERT_EQ(fstat(door_, &door), 0);
  const struct {
    const char* Path;
    bool InStart;  // the name reached is in the start folder itself
  } kWalks[] = {
      {"file", true},    {"CTL/_VER.DBF", false},      {".", true},
      {"CTL/..", false}, {"ctl-link/ver-link", false}, {"absolute-link", false},
      {"missing", true}, {"CTL/missing", false},       {"CTL/../file", false},
  };
  int before = OpenDescriptors();
  for (bool guarded : {false, true}) {
    for (bool keepNamed : {false, true}) {
      for (const auto& walk : kWalks) {
        platform::ChaseRules rules;
        rules.Guarded = guarded;
        rules.Trusted = {geteuid()};
        rules.KeepNamed = keepNamed;
        rules.StartStat = &door;
        {
          platform::ChasedPath chased = platform::ChasePath(door_, "DOOR", walk.Path, true, rules);
          ASSERT_EQ(chased.Errno, 0) << walk.Path << ": " << chased.Unsafe;
          if (walk.InStart) {
            EXPECT_EQ(chased.Directory, door_) << walk.Path;
          }
          EXPECT_EQ(chased.Named.Valid(), keepNamed && chased.Exists) << walk.Path;
        }
        struct stat still;
        ASSERT_EQ(fstat(door_, &still), 0) << "the walk to " << walk.Path << " closed its start";
        EXPECT_EQ(still.st_ino, door.st_ino) << walk.Path;
        EXPECT_EQ(OpenDescriptors(), before) << "the walk to " << walk.Path << " left one open";
      }
    }
  }
}

// The name swapped for another file once the walk has looked: what it handed back is still
// the file it looked at (a link's target where it followed one), never the newcomer.
TEST_F(PathChaseTest, WhatAWalkHandsBackIsTheFileItLookedAt) {
  for (const char* path : {"CTL/_VER.DBF", "CTL/ver-link"}) {
    WriteBytes("DOOR/CTL/_VER.DBF", "looked at\n");
    struct stat original;
    ASSERT_EQ(stat("DOOR/CTL/_VER.DBF", &original), 0);
    platform::ChaseRules rules;
    rules.KeepNamed = true;
    platform::ChasedPath chased = platform::ChasePath(door_, "DOOR", path, true, rules);
    ASSERT_EQ(chased.Errno, 0) << path;
    ASSERT_TRUE(chased.Named.Valid()) << path;
    fs::rename("DOOR/CTL/_VER.DBF", "DOOR/CTL/aside");
    WriteBytes("DOOR/CTL/_VER.DBF", "newcomer\n");
    struct stat named;
    ASSERT_EQ(fstat(chased.Named.Get(), &named), 0);
    EXPECT_TRUE(S_ISREG(chased.Entry.st_mode)) << path;
    EXPECT_EQ(chased.Entry.st_ino, original.st_ino) << path;
    EXPECT_EQ(named.st_ino, original.st_ino) << path << ": the descriptor is another file's";
    fs::remove("DOOR/CTL/aside");
  }
}

}  // namespace
