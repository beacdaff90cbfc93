// The line under the fatal report that says what the sysop can do: a damaged control table
// can be deleted to get its defaults back, an unwritable CTL\ is named, and other errors
// get no such line. The report's own lines stay as they were.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/global_settings.h"
#include "app/program.h"
#include "app/startup.h"
#include "door_support.h"
#include "own_mounts.h"
#include "screen/console_ops.h"
#include "settings_test_support.h"

namespace fs = std::filesystem;

namespace {

std::string Row(const std::string& text) {
  return text + std::string(80 - text.size(), ' ');
}

const std::string kUnwritableCtl =
    "The directory CTL\\ cannot be written: the settings cannot be saved there.";

class Remedy : public SettingsTest {
 protected:
  // The report on the screen and in the text left after the end: its own lines (the error
  // number line, then the message's lines), the dashes, then the remedy on the next row,
  // or no such row when `remedy` is "".
  void ExpectReport(const std::string& number, const std::vector<std::string>& message,
                    const std::string& remedy) {
    const int m = static_cast<int>(message.size());
    EXPECT_EQ(hw->RowText(1), Row(""));
    EXPECT_EQ(hw->RowText(2), Row("Program halted."));
    EXPECT_EQ(hw->RowText(3), Row(number));
    for (int i = 0; i < m; ++i) EXPECT_EQ(hw->RowText(4 + i), Row(message[i]));
    EXPECT_EQ(hw->RowText(4 + m), std::string(80, '-'));
    int rows = m + 5;  // down to the empty row under the report
    if (!remedy.empty()) {
      EXPECT_EQ(hw->RowText(5 + m), Row(remedy));
      ++rows;
    }
    EXPECT_EQ(hw->RowText(rows), Row("")) << "an empty row closes the report";
    for (int row = 1; row <= rows; ++row)
      EXPECT_EQ(hw->At(80, row).Attr, 0x0E) << "row " << row << " is yellow on black";
    EXPECT_EQ(WhereY(), rows + 1);
    std::vector<std::string> farewell = {"", "Program halted.", number};
    farewell.insert(farewell.end(), message.begin(), message.end());
    farewell.push_back(std::string(80, '-'));
    if (!remedy.empty()) farewell.push_back(remedy);
    EXPECT_EQ(hw->Farewell(), farewell) << "what stays readable after the end";
  }
};

// A damaged or mis-shaped table: the report names the remedy, and the remedy holds: with the
// table deleted, the next start makes it anew, as a first run makes it.
TEST_F(Remedy, ADamagedControlTableCanBeDeletedForItsDefaults) {
  const std::string fresh[] = {ReadBytes("CTL/_VER.DBF"), ReadBytes("CTL/_GSET.DBF"),
                               ReadBytes("CTL/_FSET.DBF")};
  struct Case {
    const char* what;
    std::string file;
    std::function<std::string(std::string)> damage;
    uint8_t menuKey;  // the screen that opens the table, 0 when the start does
    int code;
    std::vector<std::string> lines;  // the number line, then the message
  } cases[] = {
      {"settings table that is no table",
       "CTL/_GSET.DBF",
       [](std::string) { return std::string("not a table at all"); },
       '2',
       210,
       {"Error # 210 (Not a dBASE data file)", "Not a dBASE file: CTL\\_GSET.DBF [USE]"}},
      {"settings table with a column renamed",
       "CTL/_GSET.DBF",
       [](std::string b) { return b.replace(64, 4, "PRIX"); },
       '2',
       216,
       {"Error # 216 (Invalid size)", "Field PRIV missing in CTL\\_GSET.DBF [USE]",
        "Expected N width 3 decimals 0"}},
      {"questionnaire table cut short",
       "CTL/_FSET.DBF",
       [](std::string b) { return b.substr(0, b.size() - 20); },
       '1',
       213,
       {"Error # 213 (End of file found unexpectedly)",
        "Unexpected end of file in CTL\\_FSET.DBF [USE]"}},
      {"version table that is no table",
       "CTL/_VER.DBF",
       [](std::string) { return std::string(600, 'x'); },
       0,
       210,
       {"Error # 210 (Not a dBASE data file)", "Not a dBASE file: CTL\\_VER.DBF [USE]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(c.file, c.damage(ReadBytes(c.file)));
    Restart();
    if (c.menuKey != 0) hw->PushKey(c.menuKey);
    EXPECT_EQ(ExitCodeOf([] { RunProgram(); }), c.code);
    std::string table = c.file.substr(4);
    std::vector<std::string> message(c.lines.begin() + 1, c.lines.end());
    ExpectReport(c.lines[0], message,
                 "Deleting CTL\\" + table + " makes a new one with the default values.");

    fs::remove(c.file);
    Restart();
    StartUp();
    EXPECT_EQ(ReadBytes("CTL/_VER.DBF"), fresh[0]);
    EXPECT_EQ(ReadBytes("CTL/_GSET.DBF"), fresh[1]);
    EXPECT_EQ(ReadBytes("CTL/_FSET.DBF"), fresh[2]);
  }
}

// A control table that is no file: nothing is made or saved in its place, and removing it
// gets the defaults.
TEST_F(Remedy, AControlTableThatIsNoFileIsNamed) {
  const std::string fresh = ReadBytes("CTL/_GSET.DBF");
  for (bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "a FIFO" : "a directory");
    fs::remove("CTL/_GSET.DBF");
    if (fifo) {
      ASSERT_EQ(mkfifo("CTL/_GSET.DBF", 0644), 0);
    } else {
      fs::create_directory("CTL/_GSET.DBF");
    }
    Restart();
    // The start, which makes a missing table, may not make one in its place.
    EXPECT_EQ(ExitCodeOf([] { RunProgram(); }), 5);
    ExpectReport("Error #   5 (File access denied)", {"Error writing CTL\\_GSET.DBF. [CreateDbf]"},
                 "CTL\\_GSET.DBF is not a file: removing it makes a new one with the defaults.");
    fs::remove("CTL/_GSET.DBF");
    Restart();
    StartUp();
    EXPECT_EQ(ReadBytes("CTL/_GSET.DBF"), fresh);
  }
}

// Faults in making the door's directories: CTL\ is named where it cannot be written; a help
// file that cannot be put in place has no remedy line.
TEST_F(Remedy, TheDoorDirectoryOnAFirstRun) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    std::vector<std::string> lines;
    std::string remedy;
  } cases[] = {
      {"CTL is a plain file",
       [] { WriteBytes("CTL", "not a directory"); },
       {"Error #   3 (Path not found)", "Error writing CTL\\_VER.DBF. [CreateDbf]"},
       kUnwritableCtl},
      {"HELP is a plain file",
       [] {
         WriteBytes("HELP", "not a directory");
         WriteBytes("_VELDCON.HLP", kHelpText);
       },
       {"Error #   3 (Path not found)",
        "Error writing HELP\\_VELDCON.HLP [CopyFile(_VELDCON.HLP,HELP\\_VELDCON.HLP)]"},
       ""},
  };
  const fs::path top = fs::current_path();
  int door = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = top / ("door-" + std::to_string(door++));
    fs::create_directory(dir);
    fs::current_path(dir);
    c.prepare();
    Restart();
    EXPECT_EQ(ExitCodeOf(&StartUp), 3);
    ExpectReport(c.lines[0], {c.lines[1]}, c.remedy);
    fs::current_path(top);
  }
}

// A save into a CTL\ mounted read-only.
TEST_F(Remedy, AReadOnlyCtlIsNamed) {
  RUN_WITH_OWN_MOUNTS([&] {
    MakeReadOnly((fs::current_path() / "CTL").string());
    Restart();
    StartUp();
    hw->PushKey(25);  // Ctrl-Y
    hw->PushText("d:\\door");
    PushEsc();
    hw->PushKey('Y');
    EXPECT_EQ(ExitCodeOf([] { GlobalSettingsScreen(); }), 5);
    ExpectReport("Error #   5 (File access denied)", {"Error writing CTL\\_GSET.DBF [REPLACE]"},
                 kUnwritableCtl);
  });
}

}  // namespace
