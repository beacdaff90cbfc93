// A save refused names its real cause: the user root works as in a door with a part of
// another user's, who may not write CTL\, and a table the host keeps as it is (chattr +a or
// +i), which no save of any user can replace.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "program_runs.h"
#include "table_test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

// Sets the host's file flags of `path` (FS_APPEND_FL, FS_IMMUTABLE_FL); false where the file
// system keeps none.
bool SetFileFlags(const std::string& path, int flags) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool set = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  close(fd);
  return set;
}

class CauseMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "another user's folder and file flags need root";
    // A door others may enter, as a door is (the scratch directory is root's alone).
    chmod(".", 0755);
    ProgramRun made = RunVeldconf({"set", "--init", "priv=1"});
    ASSERT_EQ(made.Code, 0) << made.Err;
  }
  ScratchDirectory scratch_;
};

// Root's own door, its HELP nobody's: root works as nobody, who may not write root's CTL.
TEST_F(CauseMessages, ACtlThatTheUserWorkedAsMayNotWriteNamesThatUser) {
  ASSERT_EQ(chown("HELP", kNobody, kNobody), 0);
  // Lock files the user worked as may take, as an earlier run of that user left them.
  for (const char* lock : {".veldconf.lock", ".veldconf.tables.lock"})
    ASSERT_EQ(chown(lock, kNobody, kNobody), 0);
  ProgramRun run = RunVeldconf({"set", "priv=5"});
  EXPECT_EQ(run.Code, 5) << run.Err;
  EXPECT_NE(run.Err.find("The directory CTL/ cannot be written by nobody, the user veldconf "
                         "works as in this door (nobody owns HELP): the settings cannot be "
                         "saved there."),
            std::string::npos)
      << run.Err;
}

// A table the host keeps append-only or immutable is named as such, not as a CTL\ that
// cannot be written.
TEST_F(CauseMessages, AnAppendOnlyOrImmutableTableIsNamedAsSuch) {
  struct Row {
    int Flag;
    const char* Says;
  };
  const Row kRows[] = {
      {FS_APPEND_FL,
       "The table CTL/_GSET.DBF is append-only (chattr +a): a save, which "
       "replaces it whole, cannot be made until that is lifted."},
      {FS_IMMUTABLE_FL,
       "The table CTL/_GSET.DBF is immutable (chattr +i): a save, which "
       "replaces it whole, cannot be made until that is lifted."},
  };
  for (const Row& row : kRows) {
    if (!SetFileFlags("CTL/_GSET.DBF", row.Flag))
      GTEST_SKIP() << "the file system here keeps no append-only or immutable flag";
    ProgramRun run = RunVeldconf({"set", "priv=5"});
    SetFileFlags("CTL/_GSET.DBF", 0);
    EXPECT_EQ(run.Code, 5) << run.Err;
    EXPECT_NE(run.Err.find(row.Says), std::string::npos) << run.Err;
    EXPECT_EQ(RunVeldconf({"get", "priv"}).Out, "1\n");
  }
}

// Root's own door whose table is a link of root's into a folder of nobody's: root does not
// follow it, and the report says which step it refused.
TEST_F(CauseMessages, ALinkIntoAnotherUsersFolderIsNamedAsNotFollowed) {
  fs::create_directory("THEIRS");
  ASSERT_EQ(chown("THEIRS", kNobody, kNobody), 0);
  fs::copy_file("CTL/_GSET.DBF", "THEIRS/_GSET.DBF");
  fs::remove("CTL/_GSET.DBF");
  std::string theirs = fs::absolute("THEIRS").string();
  fs::create_symlink(theirs + "/_GSET.DBF", "CTL/_GSET.DBF");
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"show"}, {"set", "priv=5"}}) {
    ProgramRun run = RunVeldconf(command);
    EXPECT_EQ(run.Code, 5) << command[0] << ": " << run.Err;
    EXPECT_NE(run.Err.find("Not followed, as another user could have put it there: the folder " +
                           theirs + " belongs to nobody."),
              std::string::npos)
        << command[0] << ": " << run.Err;
  }
}

}  // namespace
