// The program killed at random moments while it saves, many times over, and the power cut
// at random calls of the saves: on the next start every table opens and passes the
// engine's checks, and each record holds either its old or its new values, never a mixture.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>

#include "app/app_state.h"
#include "app/control_tables.h"
#include "app/startup.h"
#include "door_support.h"
#include "menu/field_defs.h"
#include "platform/process/program_exit.h"
#include "platform/storage/dbf_engine.h"
#include "platform/storage/dos_files.h"
#include "platform/storage/dos_names.h"
#include "platform/storage/faulty_file_system.h"
#include "program_runs.h"
#include "table_test_support.h"

namespace {

constexpr const char* kLogTable = "CTL\\_LOG.DBF";  // a table that grows by APPEND
constexpr uint32_t kLogLimit = 20;                  // then it is created anew
constexpr int kKills = 40;
constexpr int kLongestDelayMicros = 20000;

std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// The two versions that the saves write in turn.
app::GlobalRec GlobalVersion(int v) {
  return {false, Padded(v ? "E:\\DOOR\\" : "D:\\BBS\\LOGS\\", 45), v ? 255 : 10, v ? 4 : 1,
          v ? 8 : 2};
}
app::FieldRec FieldVersion(int v, int row) {
  return {false, Padded((v ? "Label " : "Field ") + std::to_string(row), 11), v == 1, row + 10 * v};
}

bool Same(const app::GlobalRec& a, const app::GlobalRec& b) {
  return a.Deleted == b.Deleted && a.ULOGPATH == b.ULOGPATH && a.PRIV == b.PRIV &&
         a.AFIELD == b.AFIELD && a.AFLAG == b.AFLAG;
}
bool Same(const app::FieldRec& a, const app::FieldRec& b) {
  return a.Deleted == b.Deleted && a.TEXT == b.TEXT && a.ACTIVE == b.ACTIVE &&
         a.REQUIRED == b.REQUIRED;
}

void SaveGlobal(int v) {
  app::GlobalRec& record = app::App().GlobalRecord;
  platform::USE(app::kGsetTable, app::BufferOf(record), app::kGlobalRecordSize);
  record = GlobalVersion(v);
  platform::REPLACE();
  platform::USE("");
}

void SaveFields(int v) {
  app::FieldRec& record = app::App().FieldRecord;
  platform::USE(app::kFsetTable, app::BufferOf(record), app::kFieldRecordSize);
  for (int row = 1; row <= 11; ++row) {
    record = FieldVersion(v, row);
    platform::REPLACE();
    platform::SKIP(1);
  }
  platform::USE("");
}

// A new empty log, replacing the old one when there is one.
void CreateLog() {
  menu::ClearFieldDefs();
  menu::AddFieldDef("TEXT", 'C', 11, 0);
  menu::AddFieldDef("ACTIVE", 'L', 1, 0);
  menu::AddFieldDef("REQUIRED", 'N', 2, 0);
  platform::CreateDbf(kLogTable, menu::FieldDefsInUse());
}

void AppendToLog() {
  app::FieldRec& record = app::App().FieldRecord;
  if (!platform::FileExists(kLogTable)) CreateLog();
  platform::USE(kLogTable, app::BufferOf(record), app::kFieldRecordSize);
  uint32_t next = platform::RecordCount() + 1;
  if (next > kLogLimit) {
    platform::USE("");
    CreateLog();
    return;
  }
  record = {false, Padded("LOG " + std::to_string(next), 11), true, static_cast<int32_t>(next)};
  platform::APPEND();
  platform::USE("");
}

// One round of the program's saves, and the first run's creation of a missing table.
void SaveRound(int round) {
  SaveGlobal(round % 2);
  SaveFields(round % 2);
  AppendToLog();
  platform::EraseFile(app::kVerTable);
  app::CreateControlTables();
}

// What the killed child does until it is killed.
[[noreturn]] void SaveForever(const platform::HeadlessConsole& console) {
  try {
    for (int round = 0;; ++round) SaveRound(round);
  } catch (const platform::ProgramExit&) {
    std::fprintf(stderr, "the saving child stopped: %s\n", ReportOf(console).Message.c_str());
  }
  _exit(3);  // a fatal error: the parent expects the child to die by the signal only
}

class KilledSaveTest : public TableTest {
 protected:
  void CheckTables(int kill) {
    app::AppState& app = app::App();
    platform::USE(app::kVerTable, app::BufferOf(app.VersionRecord), app::kVersionRecordSize);
    EXPECT_EQ(platform::RecordCount(), 1u) << "kill " << kill;
    EXPECT_EQ(app.VersionRecord.NUM, 1.00) << "kill " << kill;

    platform::USE(app::kGsetTable, app::BufferOf(app.GlobalRecord), app::kGlobalRecordSize);
    EXPECT_EQ(platform::RecordCount(), 1u) << "kill " << kill;
    EXPECT_TRUE(Same(app.GlobalRecord, defaultGlobal_) ||
                Same(app.GlobalRecord, GlobalVersion(0)) ||
                Same(app.GlobalRecord, GlobalVersion(1)))
        << "kill " << kill << ": global settings " << app.GlobalRecord.ULOGPATH;

    platform::USE(app::kFsetTable, app::BufferOf(app.FieldRecord), app::kFieldRecordSize);
    EXPECT_EQ(platform::RecordCount(), 11u) << "kill " << kill;
    for (int row = 1; row <= 11 && !platform::AtEof(); ++row) {
      const app::FieldRec& r = app.FieldRecord;
      EXPECT_TRUE(Same(r, defaultFields_[row - 1]) || Same(r, FieldVersion(0, row)) ||
                  Same(r, FieldVersion(1, row)))
          << "kill " << kill << ": field row " << row << " is '" << r.TEXT << "'";
      platform::SKIP(1);
    }

    if (platform::FileExists(kLogTable)) {
      platform::USE(kLogTable, app::BufferOf(app.FieldRecord), app::kFieldRecordSize);
      uint32_t count = platform::RecordCount();
      EXPECT_LE(count, kLogLimit) << "kill " << kill;
      for (uint32_t n = 1; n <= count; ++n) {
        app::FieldRec expected{false, Padded("LOG " + std::to_string(n), 11), true,
                               static_cast<int32_t>(n)};
        EXPECT_TRUE(Same(app.FieldRecord, expected)) << "kill " << kill << ": log record " << n;
        platform::SKIP(1);
      }
    }
    platform::USE("");
    for (const std::string& name : platform::FindFiles("CTL\\*.*")) {
      EXPECT_TRUE(name == "_VER.DBF" || name == "_GSET.DBF" || name == "_FSET.DBF" ||
                  name == "_LOG.DBF")
          << "kill " << kill << ": " << name << " left in CTL";
    }
  }

  // Starts the program and keeps the default records that the first run made.
  void StartAndKeepDefaults() {
    app::StartUp();
    app::AppState& app = app::App();
    platform::USE(app::kGsetTable, app::BufferOf(app.GlobalRecord), app::kGlobalRecordSize);
    defaultGlobal_ = app.GlobalRecord;
    platform::USE(app::kFsetTable, app::BufferOf(app.FieldRecord), app::kFieldRecordSize);
    for (app::FieldRec& row : defaultFields_) {
      row = app.FieldRecord;
      platform::SKIP(1);
    }
    platform::USE("");
  }
  // The next start after the stop, and the check of what it finds.
  void NextStartFinds(int kill) {
    Restart();
    int code = ExitCodeOf([&] {
      app::StartUp();
      CheckTables(kill);
    });
    ASSERT_EQ(code, -1) << "kill " << kill << ": " << ReportOf(*hw).Number << " "
                        << ReportOf(*hw).Message;
    platform::RunExitProcs();
  }

  app::GlobalRec defaultGlobal_;
  app::FieldRec defaultFields_[11];
};

// The power cut at random calls of the saves: every write and every name not yet flushed
// is lost, and still every table opens with each record old or new.
TEST_F(KilledSaveTest, AfterAPowerCutAtAnyMomentEveryTableOpensAndEachRecordIsOldOrNew) {
  StartAndKeepDefaults();
  ProgramRun counted = RunInChild([] {
    int calls = 0;
    platform::InstallFaultyFileSystem().BeforeCall = [&](platform::FileCall, int,
                                                         const std::string&) { ++calls; };
    SaveRound(0);
    SaveRound(1);
    std::printf("%d\n", calls);
    return 0;
  });
  ASSERT_EQ(counted.Code, 0) << counted.Err;
  const int twoRounds = std::stoi(counted.Out);
  std::mt19937 random(20261225);
  std::uniform_int_distribution<int> call(1, twoRounds);
  for (int kill = 0; kill < kKills; ++kill) {
    const int cut = call(random);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      platform::FaultyFileSystem& f = platform::InstallFaultyFileSystem();
      f.BeforeCall = [&f, cut, seen = 0](platform::FileCall, int, const std::string&) mutable {
        if (++seen == cut) StopNow(f, Stop::PowerCut);
      };
      SaveForever(*hw);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "cut " << kill << ": the saving child stopped by itself";
    NextStartFinds(kill);
  }
}

TEST_F(KilledSaveTest, EveryTableOpensAndEachRecordIsOldOrNew) {
  StartAndKeepDefaults();
  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> delay(0, kLongestDelayMicros);
  for (int kill = 0; kill < kKills; ++kill) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) SaveForever(*hw);
    usleep(static_cast<useconds_t>(delay(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "kill " << kill << ": the saving child stopped by itself";

    NextStartFinds(kill);
  }
}

}  // namespace
