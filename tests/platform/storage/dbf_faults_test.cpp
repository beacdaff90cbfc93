// The table engine on a disk that fails, through the faulty file system: a save of records,
// a table made anew and a table built under a scratch name, each struck at every call of
// every kind it makes. A failure is raised with the operation's message and leaves the old
// file exactly as it was (or, struck after the rename, the whole new one), and never a
// scratch file beside it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "app/control_records.h"
#include "platform/storage/dbf_engine.h"
#include "platform/storage/faulty_file_system.h"
#include "table_test_support.h"

using namespace platform;

namespace {

const FieldDef kFields[] = {{"TEXT", 'C', 11, 0}, {"ACTIVE", 'L', 1, 0}, {"REQUIRED", 'N', 2, 0}};

struct Strike {
  const char* What;
  FileFault Fault;  // Nth is set by the test
};

const Strike kStrikes[] = {
    {"a full disk", DiskFullFrom(1)},
    {"a short write", {FileCall::Write, 1, 0, false, true, ""}},
    {"a failing flush", {FileCall::Sync, 1, EIO, false, false, ""}},
    {"a failing close", {FileCall::Close, 1, EIO, false, false, ""}},
    {"a failing rename", {FileCall::Rename, 1, EIO, false, false, ""}},
    {"no room for a new file", {FileCall::Create, 1, ENOSPC, false, false, ""}},
    {"permissions refused", {FileCall::ChangeAttributes, 1, EPERM, false, false, ""}},
    {"a failing truncate", {FileCall::Truncate, 1, EIO, false, false, ""}},
};

struct Operation {
  const char* What;
  const char* Table;  // the file it writes
  // What a failure raises, by the step that failed.
  std::vector<std::string> Messages;
  void (*Run)(app::FieldRec& record);
};

// Two records of the three rewritten in one save, the second one marked deleted.
void SaveTwoRecords(app::FieldRec& record) {
  USE("T.DBF", app::BufferOf(record), app::kFieldRecordSize);
  TableSave save;
  record.TEXT = "FIRST";
  REPLACE();
  SKIP(1);
  record.TEXT = "SECOND";
  REPLACE();
  save.Finish();
  USE("");
}

void CreateAnew(app::FieldRec&) {
  CreateDbf("T.DBF", kFields);
}

void BuildNewTable(app::FieldRec& record) {
  TableBuild build("NEW.DBF");
  CreateDbf("NEW.DBF", kFields);
  USE("NEW.DBF", app::BufferOf(record), app::kFieldRecordSize);
  for (int i = 1; i <= 2; ++i) {
    record = app::FieldRec{false, "NEW" + std::to_string(i), true, i};
    APPEND();
  }
  USE("");
  build.Finish();
}

const Operation kOperations[] = {
    {"a save", "T.DBF", {"Error writing T.DBF [REPLACE]"}, &SaveTwoRecords},
    {"a table made anew", "T.DBF", {"Error writing T.DBF. [CreateDbf]"}, &CreateAnew},
    {"a table built",
     "NEW.DBF",
     {"Error writing NEW.DBF. [CreateDbf]", "Error writing NEW.DBF [APPEND]",
      "Error writing NEW.DBF [USE]"},
     &BuildNewTable},
};

class DbfFaultTest : public TableTest {
 protected:
  void TearDown() override {
    InstallFileSystem(nullptr);
    TableTest::TearDown();
  }
  // T.DBF with three records, the second one marked deleted.
  void MakeTable() {
    CreateDbf("T.DBF", kFields);
    USE("T.DBF", app::BufferOf(record_), app::kFieldRecordSize);
    for (int i = 1; i <= 3; ++i) {
      record_ = app::FieldRec{i == 2, "ROW" + std::to_string(i), true, i};
      APPEND();
    }
    USE("");
  }
  // The file, or "" when there is none.
  static std::string Contents(const std::string& path) {
    return std::filesystem::exists(path) ? ReadBytes(path) : "";
  }

  app::FieldRec record_;
};

TEST_F(DbfFaultTest, AnOperationStruckAtAnyCallLeavesTheOldFileOrTheNewOneAndNoScratchFile) {
  for (const Operation& op : kOperations) {
    std::filesystem::remove("NEW.DBF");
    MakeTable();
    const std::string old = Contents(op.Table);
    // The operation undisturbed, counting its calls of each kind.
    FaultyFileSystem& counting = InstallFaultyFileSystem();
    op.Run(record_);
    std::map<FileCall, int> calls;
    for (const Strike& s : kStrikes) calls[s.Fault.Call] = counting.Calls(s.Fault.Call);
    InstallFileSystem(nullptr);
    const std::string done = Contents(op.Table);
    ASSERT_NE(done, old) << op.What;
    const std::vector<std::string> files = Listing();

    // As the program runs, a failure ends it (the report holds the first one); with errors
    // not fatal the operation goes on past a failure, and must still leave whole files.
    for (bool fatal : {true, false}) {
      for (const Strike& s : kStrikes) {
        for (int nth = 1; nth <= calls[s.Fault.Call]; ++nth) {
          std::filesystem::remove("NEW.DBF");
          MakeTable();
          FileFault fault = s.Fault;
          fault.Nth = nth;
          InstallFaultyFileSystem().Fail(fault);
          int code = -1;
          std::string message;
          if (fatal) {
            code = ExitCodeOf([&] { op.Run(record_); });
            if (code != -1) message = hw->Farewell().at(3);
          } else {
            code = RaisedBy([&] { op.Run(record_); }).Code == 0 ? -1 : 0;
          }
          // What is still open is closed, as the program's end closes it.
          ExitCodeOf([] { USE(""); });
          InstallFileSystem(nullptr);
          const std::string where = std::string(op.What) + (fatal ? "" : ", not fatal") + ", " +
                                    s.What + " at call " + std::to_string(nth);
          const std::string now = Contents(op.Table);
          if (code != -1) {
            if (fatal) {
              EXPECT_NE(std::find(op.Messages.begin(), op.Messages.end(), message),
                        op.Messages.end())
                  << where << ": " << message;
            }
            EXPECT_EQ(now, old) << where << ": the old file was changed";
          } else {
            EXPECT_EQ(now, done) << where << ": not raised, and not the new file";
          }
          std::vector<std::string> expected = files;
          if (now.empty()) std::erase(expected, std::string(op.Table));
          EXPECT_EQ(Listing(), expected) << where << ": files left beside the table";
        }
      }
    }
  }
}

TEST_F(DbfFaultTest, ASaveTakesEffectAtItsFinishWithTheDateRenewedAndTheDeletedFlagsKept) {
  MakeTable();
  std::string old = ReadBytes("T.DBF");
  old[1] = 99;  // an old date, which the save renews
  WriteBytes("T.DBF", old);
  USE("T.DBF", app::BufferOf(record_), app::kFieldRecordSize);
  {
    TableSave save;
    SKIP(1);
    EXPECT_TRUE(record_.Deleted);
    record_.TEXT = "CHANGED";
    REPLACE();
    GoTop();
    SKIP(1);
    EXPECT_EQ(record_.TEXT, "CHANGED    ") << "the save reads what it wrote";
    EXPECT_EQ(ReadBytes("T.DBF"), old) << "nothing reaches the table before Finish";
    EXPECT_TRUE(save.Finish());
  }
  EXPECT_FALSE(TableOpen()) << "Finish closes the table";
  std::string expected = old;
  expected[1] = ReadBytes("T.DBF")[1];
  expected.replace(129 + 15, 15, "*CHANGED    T 2");
  EXPECT_EQ(ReadBytes("T.DBF"), expected);
  EXPECT_NE(expected[1], 99) << "the date is today's";

  // A save that does not finish changes nothing.
  USE("T.DBF", app::BufferOf(record_), app::kFieldRecordSize);
  {
    TableSave save;
    record_.TEXT = "LOST";
    REPLACE();
  }
  USE("");
  EXPECT_EQ(ReadBytes("T.DBF"), expected);
  EXPECT_EQ(Listing(), std::vector<std::string>{"T.DBF"});
}

// APPEND writes the record and the end mark before the header counts the record: an APPEND
// killed between any two of its calls leaves a table that opens, with the new record whole
// or without it.
TEST_F(DbfFaultTest, AnAppendKilledAtAnyCallLeavesATableWithOrWithoutTheWholeRecord) {
  MakeTable();
  const std::string old = ReadBytes("T.DBF");
  auto appendOne = [this] {
    USE("T.DBF", app::BufferOf(record_), app::kFieldRecordSize);
    record_ = app::FieldRec{false, "ROW4", true, 4};
    APPEND();
    USE("");
  };
  int calls = 0;
  InstallFaultyFileSystem().BeforeCall = [&](FileCall, int, const std::string&) { ++calls; };
  appendOne();
  InstallFileSystem(nullptr);
  ASSERT_GT(calls, 3);
  bool sawBoth = false;
  for (int kill = 1; kill <= calls; ++kill) {
    WriteBytes("T.DBF", old);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      InstallFaultyFileSystem().BeforeCall = [kill, seen = 0](FileCall, int,
                                                              const std::string&) mutable {
        if (++seen == kill) raise(SIGKILL);
      };
      appendOne();
      _exit(3);  // not killed
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "kill at call " << kill << ": not killed";

    uint32_t count = 0;
    int code = ExitCodeOf([&] {
      USE("T.DBF", app::BufferOf(record_), app::kFieldRecordSize);
      count = RecordCount();
      if (count == 4) {
        SKIP(3);
        EXPECT_EQ(record_.TEXT, "ROW4       ") << "kill at call " << kill;
      }
      USE("");
    });
    EXPECT_EQ(code, -1) << "kill at call " << kill << ": the table no longer opens";
    EXPECT_TRUE(count == 3 || count == 4) << "kill at call " << kill << ": " << count;
    // The file holds the new record, its end mark or both, yet the header does not count it.
    sawBoth = sawBoth || (count == 3 && ReadBytes("T.DBF").size() > old.size());
  }
  EXPECT_TRUE(sawBoth) << "no kill struck between the record and the count";
}

}  // namespace
