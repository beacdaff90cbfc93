// The faulty file system's power cut: what was flushed stays, what was not is lost, for the
// bytes of a file and for the names in a directory alike.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/storage/faulty_file_system.h"

namespace fs = std::filesystem;

namespace {

using platform::FaultyFileSystem;
using platform::Files;

// Stands for a missing file in the expectations, so that a file lost by name stays apart from one
// that is there but empty, which reads as "".
constexpr const char* kGone = "(no such file)";

// The bytes of the file, or kGone.
std::string Bytes(const fs::path& path) {
  if (!fs::exists(path)) return kGone;
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Goes straight to the disk, past Files(), so the file system under test sees none of it. The
// stream is a temporary: it is flushed and closed before the function returns.
void Put(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Writes `bytes` to `path` through the file system in use, made anew or emptied first.
int WriteFile(const std::string& path, const std::string& bytes) {
  // The descriptor goes back open, and the caller closes it: each case decides whether a Sync
  // comes before the Close. The checks are EXPECT because ASSERT cannot be used in a function that
  // returns a value.
  int fd = Files().Open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  EXPECT_GE(fd, 0) << path;
  EXPECT_EQ(Files().Write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  return fd;
}

void SyncDirectory(const std::string& dir) {
  int fd = Files().Open(dir, O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0) << dir;
  Files().Sync(fd);
  Files().Close(fd);
}

class PowerCut : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("power_cut_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
    Put("OLD", "old bytes");
  }
  void TearDown() override {
    // The real file system comes back first, and the directory is left before it is removed.
    platform::InstallFileSystem(nullptr);
    fs::current_path(home_);
    fs::remove_all(dir_);
  }
  // Set when the fixture is constructed, before SetUp changes the current directory.
  fs::path home_ = fs::current_path();
  fs::path dir_;
};

struct Case {
  const char* What;
  std::function<void()> Run;
  const char* Old;  // what OLD holds after the cut, or kGone
  const char* New;  // what NEW holds after the cut, or kGone
};

TEST_F(PowerCut, KeepsWhatWasFlushedAndLosesTheRest) {
  const Case cases[] = {
      {"a write without a flush", [] { Files().Close(WriteFile("OLD", "new bytes")); }, "old bytes",
       kGone},
      {"a write flushed",
       [] {
         int fd = WriteFile("OLD", "new bytes");
         Files().Sync(fd);
         Files().Close(fd);
       },
       "new bytes", kGone},
      {"a new file flushed in a directory that is not",
       [] {
         int fd = WriteFile("NEW", "new bytes");
         Files().Sync(fd);
         Files().Close(fd);
       },
       "old bytes", kGone},
      {"a new file and its directory flushed",
       [] {
         int fd = WriteFile("NEW", "new bytes");
         Files().Sync(fd);
         Files().Close(fd);
         SyncDirectory(".");
       },
       "old bytes", "new bytes"},
      {"a rename without the directory's flush",
       [] {
         // The file's bytes are flushed, but neither its first name nor the rename is: after the
         // cut OLD is the old file again and NEW was never there.
         int fd = WriteFile("NEW", "new bytes");
         Files().Sync(fd);
         Files().Close(fd);
         Files().Rename("NEW", "OLD");
       },
       "old bytes", kGone},
      {"a rename and the directory flushed, the file not",
       [] {
         // The reverse: the directory keeps the new name while the bytes behind it are lost, so
         // OLD is there but empty, and the old bytes are gone too.
         Files().Close(WriteFile("NEW", "new bytes"));
         Files().Rename("NEW", "OLD");
         SyncDirectory(".");
       },
       "", kGone},
      {"a rename after both flushes",
       [] {
         int fd = WriteFile("NEW", "new bytes");
         Files().Sync(fd);
         Files().Close(fd);
         Files().Rename("NEW", "OLD");
         SyncDirectory(".");
       },
       "new bytes", kGone},
      {"an erase without the directory's flush", [] { Files().Unlink("OLD"); }, "old bytes", kGone},
      {"an erase flushed",
       [] {
         Files().Unlink("OLD");
         SyncDirectory(".");
       },
       kGone, kGone},
  };
  for (const Case& c : cases) {
    // A case may leave NEW behind. Both files are set up before the faulty file system is
    // installed, so OLD counts as long on the disk and needs no flush to outlive the cut.
    fs::remove("NEW");
    Put("OLD", "old bytes");
    FaultyFileSystem& files = platform::InstallFaultyFileSystem();
    c.Run();
    files.Crash();
    platform::InstallFileSystem(nullptr);
    EXPECT_EQ(Bytes("OLD"), c.Old) << c.What;
    EXPECT_EQ(Bytes("NEW"), c.New) << c.What;
  }
}

TEST_F(PowerCut, ADirectoryMadeWithoutItsParentsFlushIsLostWithAllInIt) {
  FaultyFileSystem& files = platform::InstallFaultyFileSystem();
  ASSERT_EQ(Files().MakeDirectory("CTL", 0777), 0);
  int fd = WriteFile("CTL/T.DBF", "table");
  Files().Sync(fd);
  Files().Close(fd);
  // Flushing CTL keeps the name T.DBF inside it, but CTL's own name is held by the parent, which
  // is not flushed here.
  SyncDirectory("CTL");
  files.Crash();
  EXPECT_FALSE(fs::exists("CTL"));

  FaultyFileSystem& again = platform::InstallFaultyFileSystem();
  ASSERT_EQ(Files().MakeDirectory("CTL", 0777), 0);
  // Enough to keep the name CTL, though the table is made later: its name needs only the flush of
  // CTL below.
  SyncDirectory(".");
  fd = WriteFile("CTL/T.DBF", "table");
  Files().Sync(fd);
  Files().Close(fd);
  SyncDirectory("CTL");
  again.Crash();
  EXPECT_EQ(Bytes("CTL/T.DBF"), "table");
}

}  // namespace
