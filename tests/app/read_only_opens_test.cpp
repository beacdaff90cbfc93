// What only reads the door opens nothing of it for writing: show, get and check, and a
// start of the screens in a door that has everything. A table whose name leads to a device
// is refused once opened for reading, never opened for writing (a serial line opened so
// could hang up its modem).
#include <stdio.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "app/settings_commands.h"
#include "app/startup.h"
#include "door_support.h"
#include "platform/process/program_exit.h"
#include "platform/storage/faulty_file_system.h"
#include "program_runs.h"
#include "table_test_support.h"

namespace fs = std::filesystem;
using platform::FileCall;

namespace {

// Says on stderr which files of the door `body` opened for writing or made.
int ReportingWrites(const std::function<int()>& body) {
  platform::FaultyFileSystem& f = platform::InstallFaultyFileSystem();
  f.BeforeCall = [](FileCall call, int, const std::string& path) {
    bool ofTheDoor = path.rfind("CTL/", 0) == 0 || path.rfind("HELP/", 0) == 0;
    if (ofTheDoor && (call == FileCall::OpenForWriting || call == FileCall::Create))
      std::fprintf(stderr, "opened for writing: %s\n", path.c_str());
  };
  return body();
}

class ReadOnlyOpens : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    ProgramRun made = RunVeldconf({"set", "--init", "priv=0"});
    ASSERT_EQ(made.Code, 0) << made.Err;
    WriteBytes("HELP/_VELDCON.HLP", kHelpText);
  }
};

TEST_F(ReadOnlyOpens, ShowGetCheckAndAStartOpenNothingOfTheDoorForWriting) {
  const std::vector<std::string> kCommands[] = {
      {"show"}, {"show", "--json"}, {"get", "priv"}, {"check"}};
  for (const std::vector<std::string>& command : kCommands) {
    ProgramRun run = RunInChild(
        [&] { return ReportingWrites([&] { return app::RunSettingsCommand(command, ""); }); });
    EXPECT_EQ(run.Code, 0) << command[0] << ": " << run.Err;
    EXPECT_EQ(run.Err, "") << command[0];
  }
  // A door that has everything, and one whose help file's name leads to a device.
  for (bool device : {false, true}) {
    if (device) {
      fs::remove("HELP/_VELDCON.HLP");
      fs::create_symlink("/dev/null", "HELP/_VELDCON.HLP");
    }
    ProgramRun start = RunInChild([] {
      return ReportingWrites([] {
        app::StartUp();
        platform::RunExitProcs();
        return 0;
      });
    });
    EXPECT_EQ(start.Code, 0) << start.Err;
    EXPECT_EQ(start.Err, "") << (device ? "a help file that is a device" : "a door with all");
  }
}

TEST_F(ReadOnlyOpens, ATableThatIsADeviceIsRefusedWithoutBeingOpenedForWriting) {
  fs::remove("CTL/_GSET.DBF");
  fs::create_symlink("/dev/null", "CTL/_GSET.DBF");
  for (const char* command : {"show", "check"}) {
    ProgramRun run = RunInChild(
        [&] { return ReportingWrites([&] { return app::RunSettingsCommand({command}, ""); }); });
    EXPECT_NE(run.Code, 0) << command;
    EXPECT_NE(run.Err.find("Failure to open CTL\\_GSET.DBF [OpenDbf]"), std::string::npos)
        << command << ": " << run.Err;
    EXPECT_EQ(run.Err.find("opened for writing"), std::string::npos) << command << ": " << run.Err;
  }
}

}  // namespace
