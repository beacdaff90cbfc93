// The lines under the fatal report that say what the sysop can do, never at the cost of the
// settings: a damaged control table is kept under another name while a start makes a new
// one, the column at fault in a table of another shape is named, an unwritable CTL\ or
// table is named, and other errors get no such line. The report's own lines stay as the
// engine words them.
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
#include "errors/errors.h"
#include "own_mounts.h"
#include "screen/console_ops.h"
#include "settings_test_support.h"

namespace fs = std::filesystem;

namespace {

std::string Row(const std::string& text) {
  return text + std::string(80 - text.size(), ' ');
}

const std::string kUnwritableCtl =
    "The directory CTL/ cannot be written: the settings cannot be saved there.";
const std::string kShowWhatCanBeRead =
    "veldconf show prints what can still be read of it, for veldconf set --from.";

std::string KeepIt(const std::string& kept) {
  const std::string table = "CTL/" + kept.substr(0, kept.size() - 4) + ".DBF";
  return "Rename it to keep it (mv " + table + " CTL/" + kept + "); a start makes a new one.";
}

class Remedy : public SettingsTest {
 protected:
  // The report on the screen and in the text left after the end: its own lines (the error
  // number line, then the message's lines), the dashes, then the remedy's lines on the rows
  // below.
  void ExpectReport(const std::string& number, const std::vector<std::string>& message,
                    const std::vector<std::string>& remedy) {
    const int m = static_cast<int>(message.size());
    EXPECT_EQ(hw->RowText(1), Row(""));
    EXPECT_EQ(hw->RowText(2), Row("Program halted."));
    EXPECT_EQ(hw->RowText(3), Row(number));
    for (int i = 0; i < m; ++i) EXPECT_EQ(hw->RowText(4 + i), Row(message[i]));
    EXPECT_EQ(hw->RowText(4 + m), std::string(80, '-'));
    const int k = static_cast<int>(remedy.size());
    for (int i = 0; i < k; ++i) EXPECT_EQ(hw->RowText(5 + m + i), Row(remedy[i]));
    int rows = m + 5 + k;  // down to the empty row under the report
    EXPECT_EQ(hw->RowText(rows), Row("")) << "an empty row closes the report";
    for (int row = 1; row <= rows; ++row)
      for (int col : {1, 80})
        EXPECT_EQ(hw->At(col, row).Attr, 0x0E) << "row " << row << " is yellow on black";
    EXPECT_EQ(screen::WhereY(), rows + 1);
    std::vector<std::string> farewell = {"", "Program halted.", number};
    farewell.insert(farewell.end(), message.begin(), message.end());
    farewell.push_back(std::string(80, '-'));
    farewell.insert(farewell.end(), remedy.begin(), remedy.end());
    EXPECT_EQ(hw->Farewell(), farewell) << "what stays readable after the end";
  }
};

// A damaged or mis-shaped table: the report says how to keep it, and the remedy holds: with
// the table renamed, the next start makes it anew, as a first run makes it, and the old
// file is as it was under its new name.
TEST_F(Remedy, ADamagedControlTableCanBeKeptUnderAnotherName) {
  const std::string fresh[] = {ReadBytes("CTL/_VER.DBF"), ReadBytes("CTL/_GSET.DBF"),
                               ReadBytes("CTL/_FSET.DBF")};
  struct Case {
    const char* what;
    std::string file;
    std::function<std::string(std::string)> damage;
    uint8_t menuKey;  // the screen that opens the table, 0 when the start does
    int code;
    std::vector<std::string> lines;  // the number line, then the message
    std::string kept;
  } cases[] = {
      {"settings table that is no table",
       "CTL/_GSET.DBF",
       [](std::string) { return std::string("not a table at all"); },
       '2',
       210,
       {"Error # 210 (Not a dBASE data file)", "Not a dBASE file: CTL\\_GSET.DBF [USE]"},
       "_GSET.BAD"},
      {"questionnaire table cut short",
       "CTL/_FSET.DBF",
       [](std::string b) { return b.substr(0, b.size() - 20); },
       '1',
       213,
       {"Error # 213 (End of file found unexpectedly)",
        "Unexpected end of file in CTL\\_FSET.DBF [USE]"},
       "_FSET.BAD"},
      {"version table that is no table",
       "CTL/_VER.DBF",
       [](std::string) { return std::string(600, 'x'); },
       0,
       210,
       {"Error # 210 (Not a dBASE data file)", "Not a dBASE file: CTL\\_VER.DBF [USE]"},
       "_VER.BAD"},
      {"questionnaire table marked as having memo fields",
       "CTL/_FSET.DBF",
       [](std::string b) { return b[0] = '\x83', b; },
       '1',
       1300,
       {"Error # 1300 (File format not supported)",
        "CTL\\_FSET.DBF is a table with memo fields (version byte 0x83) [USE]"},
       "_FSET.BAD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string damaged = c.damage(ReadBytes(c.file));
    WriteBytes(c.file, damaged);
    Restart();
    if (c.menuKey != 0) hw->PushKey(c.menuKey);
    EXPECT_EQ(ExitCodeOf([] { app::RunProgram(); }),
              errors::ExitCodeFor(static_cast<uint16_t>(c.code)));
    std::vector<std::string> message(c.lines.begin() + 1, c.lines.end());
    ExpectReport(c.lines[0], message, {KeepIt(c.kept)});

    fs::rename(c.file, "CTL/" + c.kept);
    Restart();
    app::StartUp();
    EXPECT_EQ(ReadBytes("CTL/_VER.DBF"), fresh[0]);
    EXPECT_EQ(ReadBytes("CTL/_GSET.DBF"), fresh[1]);
    EXPECT_EQ(ReadBytes("CTL/_FSET.DBF"), fresh[2]);
    EXPECT_EQ(ReadBytes("CTL/" + c.kept), damaged) << "the old table is kept as it was";
  }
}

// A table of another shape, as the screen that opens it meets it: the engine's own report of
// the record and buffer sizes, cell for cell, and under its dashes the column at fault, how
// to keep the table, and that show reads what it still can of it. Where the sizes agree
// but a column is not the program's, the message names it and the remedy need not.
TEST_F(Remedy, ATableOfAnotherShapeIsToldInTheEnginesWordsWithTheColumnBelow) {
  const TableColumn path{"ULOGPATH", 'C', 45}, priv{"PRIV", 'N', 3}, afield{"AFIELD", 'N', 1},
      aflag{"AFLAG", 'N', 1};
  const std::string logPath = "C:\\TBBS\\" + std::string(37, ' ');
  struct Case {
    const char* what;
    std::vector<TableColumn> columns;
    std::string record;
    std::vector<std::string> message;
    std::string column;  // the remedy's first line, "" when the message names the column
  } cases[] = {
      {"the path a column longer",
       {{"ULOGPATH", 'C', 46}, priv, afield, aflag},
       " " + logPath + "   0  00",
       {"Database record/buffer size mismatch: CTL\\_GSET.DBF [USE]",
        "Record Size=60, Buffer Size=59"},
       "The field ULOGPATH of the table is C(46), the program keeps it as C(45)."},
      {"the path a column shorter",
       {{"ULOGPATH", 'C', 44}, priv, afield, aflag},
       " " + logPath.substr(0, 44) + "  000",
       {"Database record/buffer size mismatch: CTL\\_GSET.DBF [USE]",
        "Record Size=58, Buffer Size=59"},
       "The field ULOGPATH of the table is C(44), the program keeps it as C(45)."},
      {"PRIV with a decimal",
       {path, {"PRIV", 'N', 3, 1}, afield, aflag},
       " " + logPath + "0.000",
       {"Database record/buffer size mismatch: CTL\\_GSET.DBF [USE]",
        "Record Size=63, Buffer Size=59"},
       "The field PRIV of the table is N(3,1), the program keeps it as N(3,0)."},
      {"AFIELD as text",
       {path, priv, {"AFIELD", 'C', 1}, aflag},
       " " + logPath + "  000",
       {"Database record/buffer size mismatch: CTL\\_GSET.DBF [USE]",
        "Record Size=57, Buffer Size=59"},
       "The field AFIELD of the table is C(1), the program keeps it as N(1,0)."},
      {"AFLAG a switch",
       {path, priv, afield, {"AFLAG", 'L', 1}},
       " " + logPath + "  00F",
       {"Database record/buffer size mismatch: CTL\\_GSET.DBF [USE]",
        "Record Size=56, Buffer Size=59"},
       "The field AFLAG of the table is L, the program keeps it as N(1,0)."},
      {"AFLAG missing",
       {path, priv, afield},
       " " + logPath + "  00",
       {"Database record/buffer size mismatch: CTL\\_GSET.DBF [USE]",
        "Record Size=55, Buffer Size=59"},
       "The table has no field AFLAG, which the program keeps as N(1,0)."},
      {"a column more",
       {path, priv, afield, aflag, {"NOTE", 'L', 1}},
       " " + logPath + "  000T",
       {"Database record/buffer size mismatch: CTL\\_GSET.DBF [USE]",
        "Record Size=60, Buffer Size=59"},
       "The field NOTE is not one of the program's."},
      {"PRIV renamed, the size as it should be",
       {path, {"PRIX", 'N', 3}, afield, aflag},
       " " + logPath + "  000",
       {"Field PRIV missing in CTL\\_GSET.DBF [USE]", "Expected N width 3 decimals 0"},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string table = OneRecordTable(c.columns, c.record);
    WriteBytes("CTL/_GSET.DBF", table);
    Restart();
    hw->PushKey('2');
    EXPECT_EQ(ExitCodeOf([] { app::RunProgram(); }), 216);
    std::vector<std::string> remedy = {KeepIt("_GSET.BAD"), kShowWhatCanBeRead};
    if (!c.column.empty()) remedy.insert(remedy.begin(), c.column);
    ExpectReport("Error # 216 (Invalid size)", c.message, remedy);
    EXPECT_EQ(ReadBytes("CTL/_GSET.DBF"), table) << "the table is left as it was";
  }
}

// The version table holds no setting: its remedy says that a new one loses nothing, rather
// than pointing at show, which prints nothing of it.
TEST_F(Remedy, AVersionTableOfAnotherShapeIsToldItHoldsNoSetting) {
  const std::string table = OneRecordTable({{"NUM", 'C', 5}}, " 1.00");
  WriteBytes("CTL/_VER.DBF", table);
  Restart();
  EXPECT_EQ(ExitCodeOf([] { app::RunProgram(); }), 216);
  ExpectReport(
      "Error # 216 (Invalid size)",
      {"Database record/buffer size mismatch: CTL\\_VER.DBF [USE]", "Record Size=7, Buffer Size=9"},
      {"The field NUM of the table is C(5), the program keeps it as N(5,2).", KeepIt("_VER.BAD"),
       "It holds no setting, only the version 1.00 that the new one gets."});
  EXPECT_EQ(ReadBytes("CTL/_VER.DBF"), table);
}

// A control table that is no file: nothing is made or saved in its place, and moving it
// away gets the defaults.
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
    EXPECT_EQ(ExitCodeOf([] { app::RunProgram(); }), 5);
    ExpectReport("Error #   5 (File access denied)", {"Error writing CTL\\_GSET.DBF. [CreateDbf]"},
                 {"CTL/_GSET.DBF is not a file: move it away (mv CTL/_GSET.DBF CTL/_GSET.BAD)."});
    fs::remove("CTL/_GSET.DBF");
    Restart();
    app::StartUp();
    EXPECT_EQ(ReadBytes("CTL/_GSET.DBF"), fresh);
  }
}

// Faults in making the door's directories: a plain file where CTL\ or HELP\ belongs is
// named as such.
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
       "CTL is a file where the directory CTL/ belongs: rename it to make room."},
      {"HELP is a plain file",
       [] {
         WriteBytes("HELP", "not a directory");
         WriteBytes("_VELDCON.HLP", kHelpText);
       },
       {"Error #   3 (Path not found)",
        "Error writing HELP\\_VELDCON.HLP [CopyFile(_VELDCON.HLP,HELP\\_VELDCON.HLP)]"},
       "HELP is a file where the directory HELP/ belongs: rename it to make room."},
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
    EXPECT_EQ(ExitCodeOf(&app::StartUp), 3);
    ExpectReport(c.lines[0], {c.lines[1]}, {c.remedy});
    fs::current_path(top);
  }
}

// A save into a CTL\ mounted read-only, and into a table that alone is read-only in a
// writable CTL\ (a read-only mount of the one file): each is named for what it is.
TEST_F(Remedy, AReadOnlyCtlOrTableIsNamed) {
  struct Case {
    const char* what;
    std::string readOnly;  // what is mounted read-only
    std::string remedy;
  } cases[] = {
      {"CTL read-only", "CTL", kUnwritableCtl},
      {"the table read-only", "CTL/_GSET.DBF",
       "The table CTL/_GSET.DBF cannot be written: the settings cannot be saved in it."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RUN_WITH_OWN_MOUNTS([&] {
      MakeReadOnly((fs::current_path() / c.readOnly).string());
      Restart();
      app::StartUp();
      hw->PushKey(25);  // Ctrl-Y
      hw->PushText("d:\\door");
      PushEsc();
      hw->PushKey('Y');
      int code = ExitCodeOf([] { app::GlobalSettingsScreen(); });
      EXPECT_TRUE(code == 5 || code == 19) << code;
      ASSERT_EQ(hw->Farewell().size(), 6u);
      EXPECT_EQ(hw->Farewell()[3], "Error writing CTL\\_GSET.DBF [REPLACE]");
      EXPECT_EQ(hw->Farewell()[5], c.remedy);
    });
  }
}

// A Global Settings save of a table with a second name (a hard link): the report names the
// table and what the save would lose, the remedy says what to do, in lines of the screen's
// width, and the table is as it was.
TEST_F(Remedy, ASaveThatWouldLoseWhatTheTableHasSaysSoAndSavesNothing) {
  fs::create_hard_link("CTL/_GSET.DBF", "CTL/GSET.LNK");
  const std::string before = ReadBytes("CTL/_GSET.DBF");
  Restart();
  app::StartUp();
  hw->PushKey(25);  // Ctrl-Y
  hw->PushText("d:\\door");
  PushEsc();
  hw->PushKey('Y');
  EXPECT_EQ(ExitCodeOf([] { app::GlobalSettingsScreen(); }), 5);
  ExpectReport("Error #   5 (File access denied)",
               {"CTL\\_GSET.DBF would lose its other names (it has 2, hard links); nothing was",
                "saved [REPLACE]"},
               {"To save it: give it one name (find / -samefile CTL/_GSET.DBF lists the others),",
                "then save again."});
  EXPECT_EQ(ReadBytes("CTL/_GSET.DBF"), before);
  EXPECT_EQ(ReadBytes("CTL/GSET.LNK"), before);
}

}  // namespace
