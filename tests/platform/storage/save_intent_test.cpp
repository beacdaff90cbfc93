// A record of a save of two files, left at each moment a kill may leave it: the copy that
// writes next completes it (or undoes it, where a new file is gone), and a reader reads each
// file where that copy would leave it. On real files in a scratch directory.
#include "platform/storage/save_intent.h"

#include <stdio.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/storage/file_system.h"
#include "table_test_support.h"

namespace {

using platform::IntentEntry;

// How far the save had gone when it was killed.
enum class Left { RecordOnly, FirstPut, BothPut, FirstPutSecondGone };

struct LeftCase {
  Left Stage;
  const char* What;
  const char* Expected;  // what A and B hold once finished (and what a reader reads)
};

const LeftCase kCases[] = {
    {Left::RecordOnly, "the record written, nothing put in place", "new A|new B"},
    {Left::FirstPut, "the first file put in place", "new A|new B"},
    {Left::BothPut, "both put in place, the record not yet removed", "new A|new B"},
    {Left::FirstPutSecondGone, "the first put in place, the second's new file gone", "old A|old B"},
};

ino_t InodeOf(const char* path) {
  struct stat st {};
  lstat(path, &st);
  return st.st_ino;
}

// The files and the record as the save left them at `stage`.
void LeaveSave(Left stage) {
  WriteBytes("A", "old A");
  WriteBytes("B", "old B");
  WriteBytes(".veldconf-aaaaaa", "new A");
  WriteBytes(".veldconf-bbbbbb", "new B");
  struct stat st {};
  lstat("A", &st);
  std::vector<IntentEntry> entries = {
      {"./A", "./.veldconf-aaaaaa", st.st_dev, InodeOf(".veldconf-aaaaaa")},
      {"./B", "./.veldconf-bbbbbb", st.st_dev, InodeOf(".veldconf-bbbbbb")}};
  ASSERT_EQ(platform::WriteSaveIntent(".", entries), 0);
  auto exchange = [](const char* a, const char* b) {
    ASSERT_EQ(platform::PosixFiles().ExchangeNames(a, b), 0);
  };
  if (stage != Left::RecordOnly) exchange(".veldconf-aaaaaa", "A");
  if (stage == Left::BothPut) exchange(".veldconf-bbbbbb", "B");
  if (stage == Left::FirstPutSecondGone) {
    ASSERT_EQ(remove(".veldconf-bbbbbb"), 0);
  }
}

std::string Read(const char* name) {
  return ReadBytes(platform::ReadPathOf(std::string("./") + name));
}

TEST(SaveIntent, ALeftSaveIsReadAndFinishedAsAWhole) {
  for (const LeftCase& c : kCases) {
    SCOPED_TRACE(c.What);
    ScratchDirectory dir;
    LeaveSave(c.Stage);
    platform::ReadAsLeftSaveSays(".");
    EXPECT_EQ(Read("A") + "|" + Read("B"), c.Expected) << "a reader";
    platform::ResetLeftSave();
    platform::FinishLeftSave(".");
    EXPECT_EQ(ReadBytes("A") + "|" + ReadBytes("B"), c.Expected) << "once finished";
    EXPECT_FALSE(platform::LeftSaveRecorded("."));
    // Finished, nothing is read from elsewhere, and finishing again changes nothing.
    platform::ReadAsLeftSaveSays(".");
    EXPECT_EQ(Read("A") + "|" + Read("B"), c.Expected);
    platform::FinishLeftSave(".");
    EXPECT_EQ(ReadBytes("A") + "|" + ReadBytes("B"), c.Expected);
    platform::ResetLeftSave();
  }
}

// A record cut short or of no save of this program's names nothing: it is removed, and
// nothing is read from elsewhere or renamed.
TEST(SaveIntent, ARecordThatIsNotWholeNamesNothing) {
  for (const char* text :
       {"veldconf save\n", "veldconf save\n1 2 3 ./A 18 ./.veldconf-aaaaaa \n", "garbage\nend\n"}) {
    SCOPED_TRACE(text);
    ScratchDirectory dir;
    WriteBytes("A", "old A");
    WriteBytes(".veldconf-aaaaaa", "new A");
    WriteBytes(platform::kSaveIntentFile, text);
    std::vector<IntentEntry> entries;
    EXPECT_FALSE(platform::ReadSaveIntent(".", entries));
    platform::ReadAsLeftSaveSays(".");
    EXPECT_EQ(Read("A"), "old A");
    platform::FinishLeftSave(".");
    EXPECT_EQ(ReadBytes("A"), "old A");
    EXPECT_FALSE(platform::LeftSaveRecorded("."));
    platform::ResetLeftSave();
  }
}

}  // namespace
