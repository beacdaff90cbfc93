// A door directory where the program cannot make what it needs, and a CTL\ that it may
// read but not write: each fault ends in the fatal report with the DOS error that fits,
// and nothing half-written is left behind.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "app/app_state.h"
#include "app/program.h"
#include "app/startup.h"
#include "door_support.h"
#include "own_mounts.h"
#include "platform/process/program_exit.h"
#include "settings_test_support.h"

namespace fs = std::filesystem;

namespace {

const char* const kPathNotFound = "Error #   3 (Path not found)";
const char* const kAccessDenied = "Error #   5 (File access denied)";
const char* const kCopyHelp =
    "Error writing HELP\\_VELDCON.HLP [CopyFile(_VELDCON.HLP,HELP\\_VELDCON.HLP)]";
const char* const kCreateVer = "Error writing CTL\\_VER.DBF. [CreateDbf]";

enum class Protect { Nothing, Door, Ctl };

struct FirstRunFault {
  const char* What;
  bool PlainCtl;    // a file named CTL instead of the directory
  bool PlainHelp;   // a file named HELP instead of the directory
  bool HelpToMove;  // _VELDCON.HLP waits in the door directory
  bool EmptyCtl;    // CTL\ is there, without tables
  Protect ReadOnly;
  const char* Number;
  const char* Message;
  std::vector<std::string> Left;
};

const FirstRunFault kFirstRunFaults[] = {
    {"CTL is a plain file",
     true,
     false,
     false,
     false,
     Protect::Nothing,
     kPathNotFound,
     kCreateVer,
     {"CTL", "HELP/"}},
    {"HELP is a plain file",
     false,
     true,
     true,
     false,
     Protect::Nothing,
     kPathNotFound,
     kCopyHelp,
     {"HELP", "_VELDCON.HLP"}},
    {"read-only door directory",
     false,
     false,
     false,
     false,
     Protect::Door,
     kPathNotFound,
     kCreateVer,
     {}},
    {"read-only door directory with help",
     false,
     false,
     true,
     false,
     Protect::Door,
     kPathNotFound,
     kCopyHelp,
     {"_VELDCON.HLP"}},
    {"read-only empty CTL",
     false,
     false,
     false,
     true,
     Protect::Ctl,
     kAccessDenied,
     kCreateVer,
     {"CTL/", "HELP/"}},
};

class DoorFaultTest : public SettingsTest {
 protected:
  // Sets up the door for `c` in a fresh directory of its own and enters it.
  void PrepareDoor(const FirstRunFault& c) {
    std::string name = "door-" + std::to_string(door_++);
    fs::create_directory(name);
    fs::current_path(name);
    if (c.PlainCtl) WriteBytes("CTL", "not a directory");
    if (c.PlainHelp) WriteBytes("HELP", "not a directory");
    if (c.HelpToMove) WriteBytes("_VELDCON.HLP", kHelpText);
    if (c.EmptyCtl) fs::create_directory("CTL");
  }

  void FirstRun(const FirstRunFault& c) {
    if (c.ReadOnly == Protect::Door) MakeReadOnly(fs::current_path().string());
    if (c.ReadOnly == Protect::Ctl) MakeReadOnly((fs::current_path() / "CTL").string());
    Restart();
    EXPECT_EQ(ExitCodeOf(&app::StartUp), std::stoi(c.Number + 8)) << c.What;
    Report report = ReportOf(*hw);
    EXPECT_EQ(report.Number, c.Number) << c.What;
    EXPECT_EQ(report.Message, c.Message) << c.What;
    EXPECT_EQ(hw->RowText(2).substr(0, 15), "Program halted.")
        << c.What << ": report on the screen";
    EXPECT_EQ(hw->RowText(4).substr(0, report.Message.size()), report.Message) << c.What;
    EXPECT_EQ(Tree(), c.Left) << c.What << ": only whole files are left";
    if (c.HelpToMove) {
      EXPECT_EQ(ReadBytes("_VELDCON.HLP"), kHelpText) << c.What << ": the help file was lost";
    }
  }

  int door_ = 0;
};

TEST_F(DoorFaultTest, AFirstRunThatCannotMakeWhatItNeedsStopsWithTheDosError) {
  fs::path top = fs::current_path();
  for (const FirstRunFault& c : kFirstRunFaults) {
    PrepareDoor(c);
    if (c.ReadOnly == Protect::Nothing) {
      FirstRun(c);
    } else {
      RUN_WITH_OWN_MOUNTS([&] { FirstRun(c); });
    }
    fs::current_path(top);
  }
}

// The tables of a door whose CTL\ is write-protected: the settings show, and saving them
// ends in the report with the tables as they were.
struct ReadOnlySave {
  const char* What;
  uint8_t MenuKey;
  const char* Typed;
  char Answer;  // to "Save new information?"
  int ExitCode;
  const char* Message;
};

const ReadOnlySave kReadOnlySaves[] = {
    {"global settings saved", '2', "D:\\DOOR", 'Y', 5, "Error writing CTL\\_GSET.DBF [REPLACE]"},
    {"field settings saved", '1', "Gender", 'Y', 5, "Error writing CTL\\_FSET.DBF [REPLACE]"},
    {"global settings discarded", '2', "D:\\DOOR", 'N', 0, ""},
};

TEST_F(DoorFaultTest, AReadOnlyCtlShowsTheSettingsAndRefusesToSaveThem) {
  app::StartUp();
  platform::RunExitProcs();
  const std::string tables[] = {"CTL/_VER.DBF", "CTL/_GSET.DBF", "CTL/_FSET.DBF"};
  std::vector<std::string> before;
  for (const std::string& table : tables) before.push_back(ReadBytes(table));
  for (const ReadOnlySave& c : kReadOnlySaves) {
    RUN_WITH_OWN_MOUNTS([&] {
      MakeReadOnly((fs::current_path() / "CTL").string());
      Restart();
      std::string shown;
      hw->PushKey(c.MenuKey);
      hw->PushCapture([&] {
        for (int row = 1; row <= 25; ++row) shown += hw->RowText(row) + "\n";
      });
      hw->PushText(c.Typed);
      PushEsc();
      hw->PushKey(static_cast<uint8_t>(c.Answer));
      if (c.ExitCode == 0) hw->PushText("3Y");  // Quit, and confirm
      EXPECT_EQ(ExitCodeOf([] { app::RunProgram(); }), c.ExitCode == 0 ? -1 : c.ExitCode) << c.What;
      EXPECT_NE(shown.find(c.MenuKey == '2' ? "C:\\TBBS\\" : "Home Phone:"), std::string::npos)
          << c.What << ": the settings were not shown: " << shown;
      platform::RunExitProcs();  // as the program's end does, closing what is still open
      Report report = ReportOf(*hw);
      EXPECT_EQ(report.Number, c.ExitCode ? kAccessDenied : "") << c.What;
      EXPECT_EQ(report.Message, c.Message) << c.What << ": the first report stands";
      for (size_t i = 0; i < std::size(tables); ++i) {
        EXPECT_EQ(ReadBytes(tables[i]), before[i]) << c.What << ": " << tables[i] << " changed";
      }
    });
  }
}

}  // namespace
