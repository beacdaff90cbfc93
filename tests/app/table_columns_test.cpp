// A CTL\_GSET.DBF written by another dBase program: columns in another order or with
// names in another case are read and written by name; a missing or mistyped column stops
// the program with the engine's error number and a text naming the column.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/control_records.h"
#include "app/control_tables.h"
#include "app/door_settings.h"
#include "app/global_settings.h"
#include "app/startup.h"
#include "platform/storage/dbf_engine.h"
#include "settings_test_support.h"

namespace {

const TableColumn kPath{"ULOGPATH", 'C', 45};
const TableColumn kPriv{"PRIV", 'N', 3};
const TableColumn kAfield{"AFIELD", 'N', 1};
const TableColumn kAflag{"AFLAG", 'N', 1};

std::string Path(const std::string& text) {
  return text + std::string(45 - text.size(), ' ');
}

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? ""
                                    : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

class TableColumns : public SettingsTest {};

TEST_F(TableColumns, TheBuilderWritesTheTableAsAFirstRunDoes) {
  EXPECT_EQ(ReadBytes("CTL/_GSET.DBF"),
            OneRecordTable({kPath, kPriv, kAfield, kAflag}, " " + Path("C:\\TBBS\\") + "  000"));
}

// Each layout holds PRIV 137, AFIELD 2, AFLAG 5; the screen must show them in their
// fields, and a save of PRIV 42 and AFIELD 3 must write each into its own column.
TEST_F(TableColumns, ColumnsAreReadAndWrittenByName) {
  TableColumn lowerPriv{"priv", 'N', 3}, mixedAfield{"AField", 'N', 1};
  struct Case {
    const char* what;
    std::vector<TableColumn> columns;
    std::string loaded;  // the record, in the table's column order
    std::string saved;
  } cases[] = {
      {"PRIV and AFIELD change places",
       {kPath, kAfield, kPriv, kAflag},
       " " + Path("D:\\LOG\\") + "21375",
       " " + Path("D:\\LOG\\") + "3 425"},
      {"names in lower and mixed case",
       {kPath, lowerPriv, mixedAfield, kAflag},
       " " + Path("D:\\LOG\\") + "13725",
       " " + Path("D:\\LOG\\") + " 4235"},
      {"every column elsewhere",
       {kAflag, mixedAfield, kPath, lowerPriv},
       " 52" + Path("D:\\LOG\\") + "137",
       " 53" + Path("D:\\LOG\\") + " 42"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes("CTL/_GSET.DBF", OneRecordTable(c.columns, c.loaded));
    std::string path, priv, afield, aflag;
    hw->PushCapture([&] {
      path = hw->Text(29, 9, 45);
      priv = hw->Text(29, 10, 3);
      afield = hw->Text(29, 11, 1);
      aflag = hw->Text(29, 12, 1);
    });
    hw->PushKey(13);  // to the privilege level
    PushCtrl('Y');
    hw->PushText("42");
    PushEnter();
    hw->PushText("3");  // Auth Field; its only column filled moves on
    PushEsc();
    hw->PushKey('Y');
    app::GlobalSettingsScreen();
    EXPECT_TRUE(hw->ScriptEmpty());
    EXPECT_EQ(path, Path("D:\\LOG\\"));
    EXPECT_EQ(priv, "137");
    EXPECT_EQ(afield, "2");
    EXPECT_EQ(aflag, "5");
    EXPECT_EQ(ReadBytes("CTL/_GSET.DBF"), OneRecordTable(c.columns, c.saved))
        << "the header as it was, each value in its own column";

    app::GlobalRec& record = app::App().GlobalRecord;
    platform::USE(app::kGsetTable, app::BufferOf(record), app::kGlobalRecordSize);
    EXPECT_EQ(record.PRIV, 42);
    EXPECT_EQ(record.AFIELD, 3) << "AFIELD still reads as a number";
    EXPECT_EQ(record.AFLAG, 5);
    platform::USE("");
  }
}

// A whole number in a column of another width takes the same room in the record buffer, so
// the table opens: each value is read, shown and written back in its column's own width.
TEST_F(TableColumns, AWholeNumberColumnOfAnotherWidthKeepsItsWidth) {
  struct Case {
    const char* what;
    std::vector<TableColumn> columns;
    std::string loaded;
    const char* typed;  // the new privilege level
    std::string shown;  // the fields PRIV, AFIELD, AFLAG as the screen showed them
    std::string saved;
    int privAfter;
  } cases[] = {
      {"PRIV N(4,0)",
       {kPath, {"PRIV", 'N', 4}, kAfield, kAflag},
       " " + Path("D:\\LOG\\") + " 13725",
       "42",
       "13725",
       " " + Path("D:\\LOG\\") + "  4225",
       42},
      {"PRIV N(2,0), AFLAG N(3,0)",
       {kPath, {"PRIV", 'N', 2}, kAfield, {"AFLAG", 'N', 3}},
       " " + Path("D:\\LOG\\") + "122  5",
       "99",
       "1225",
       " " + Path("D:\\LOG\\") + "992  5",
       99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes("CTL/_GSET.DBF", OneRecordTable(c.columns, c.loaded));
    std::string shown;
    hw->PushCapture(
        [&] { shown = Trimmed(hw->Text(29, 10, 3)) + hw->Text(29, 11, 1) + hw->Text(29, 12, 1); });
    hw->PushKey(13);  // to the privilege level
    PushCtrl('Y');
    hw->PushText(c.typed);
    PushEnter();
    PushEsc();
    hw->PushKey('Y');
    app::GlobalSettingsScreen();
    EXPECT_TRUE(hw->ScriptEmpty());
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(ReadBytes("CTL/_GSET.DBF"), OneRecordTable(c.columns, c.saved))
        << "the header as it was, each value in its own column's width";
    app::GlobalRec& record = app::App().GlobalRecord;
    platform::USE(app::kGsetTable, app::BufferOf(record), app::kGlobalRecordSize);
    EXPECT_EQ(record.PRIV, c.privAfter);
    platform::USE("");
  }
}

// A column narrower than the field holds fewer values: the field's range is what the column
// holds, and YES says so with the range message instead of writing asterisks. A column wider
// than the field may hold a value beyond the range, which the field shows as asterisks:
// leaving the field keeps that value rather than reading the asterisks as 0, and YES refuses
// it, saying what the table holds. Either way nothing is written.
TEST_F(TableColumns, AValueItsColumnOrFieldHasNoRoomForIsRefusedAtYes) {
  struct Case {
    const char* what;
    TableColumn priv;
    std::string loaded;          // PRIV, AFIELD, AFLAG
    std::function<void()> keys;  // up to the range message
    const char* message;
  } cases[] = {
      {"255 typed into PRIV N(2,0)",
       {"PRIV", 'N', 2},
       " 725",
       [this] {
         hw->PushKey(13);
         PushCtrl('Y');
         hw->PushText("255");  // the field is full: leaving it is refused
         PushEsc();
         hw->PushKey('Y');
       },
       "Range = 0 to 99   Press any key..."},
      {"PRIV N(5,0) holding 12345, untouched",
       {"PRIV", 'N', 5},
       "1234525",
       [this] {
         PushEsc();
         hw->PushKey('Y');
       },
       "Holds 12345: Range = 0 to 255   Press any key..."},
      {"PRIV N(5,0) holding 12345, entered and left",
       {"PRIV", 'N', 5},
       "1234525",
       [this] {
         hw->PushKey(13);
         PushEnter();     // refused: the cursor stays
         hw->PushKey(5);  // up to the path
         PushEsc();
         hw->PushKey('Y');
       },
       "Holds 12345: Range = 0 to 255   Press any key..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string table =
        OneRecordTable({kPath, c.priv, kAfield, kAflag}, " " + Path("D:\\LOG\\") + c.loaded);
    WriteBytes("CTL/_GSET.DBF", table);
    c.keys();
    std::string message;
    hw->PushCapture([&] { message = hw->RowText(1).substr(18, std::string(c.message).size()); });
    hw->PushKey(' ');    // answers the message; the form goes on at PRIV
    hw->PushPause(100);  // typed later, so the message does not take them as typed ahead
    PushEsc();
    hw->PushKey('N');
    app::GlobalSettingsScreen();
    EXPECT_TRUE(hw->ScriptEmpty());
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(ReadBytes("CTL/_GSET.DBF"), table) << "nothing is written";
  }
}

// A table whose language byte declares another code page than the door's 437: its text is
// read and saved as 437 all the same, the byte is kept, and the save box and check say so.
// Code page 437 in its national variants, and no code page (0), are not told.
TEST_F(TableColumns, ATableMarkedForAnotherCodePageIsSavedAs437AndToldSo) {
  struct Case {
    uint8_t languageByte;
    const char* other;  // what the box and check name, "" when they say nothing
  } cases[] = {
      {0x00, ""},
      {0x01, ""},
      {0x0F, ""},  // German, code page 437
      {0x02, "code page 850"},
      {0x57, "code page 1252"},
      {0x9F, "language byte 0x9F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.languageByte);
    std::string table =
        OneRecordTable({kPath, kPriv, kAfield, kAflag}, " " + Path("D:\\LOG\\") + "  725");
    table[29] = static_cast<char>(c.languageByte);
    WriteBytes("CTL/_GSET.DBF", table);

    const std::vector<std::string> warnings = app::CheckDoorTables();
    if (*c.other == 0) {
      EXPECT_TRUE(warnings.empty());
    } else {
      EXPECT_EQ(warnings,
                std::vector<std::string>{std::string("CTL/_GSET.DBF: marked for ") + c.other +
                                         "; its text is read and saved as code page "
                                         "437, the door's"});
    }

    std::string box;
    hw->PushKey(13);
    PushCtrl('Y');
    hw->PushText("42");
    PushEnter();
    PushEsc();
    hw->PushCapture([&] {
      // The lines inside the box's frame, wherever its size puts it.
      for (int row = 1; row <= 25; ++row) {
        std::string text = hw->RowText(row);
        size_t left = text.find('\xBA', 5);
        size_t right = left == std::string::npos ? left : text.find('\xBA', left + 1);
        if (right != std::string::npos)
          box += Trimmed(text.substr(left + 1, right - left - 1)) + "|";
      }
    });
    hw->PushKey('Y');
    app::GlobalSettingsScreen();
    EXPECT_TRUE(hw->ScriptEmpty());
    std::string expected = "|Save new information?||";
    if (*c.other != 0)
      expected += std::string("This table is marked for ") + c.other +
                  "|and is saved as code page 437, the door's.||";
    EXPECT_EQ(box.substr(0, expected.size()), expected);
    std::string saved = table;
    saved.replace(saved.size() - 6, 3, " 42");
    EXPECT_EQ(ReadBytes("CTL/_GSET.DBF"), saved) << "the language byte as it was";
  }
}

// Opening the screen on a table of the record size it needs but without the columns it
// needs ends the program with 216 and the column named, before anything is shown or
// written. (A table of another record size is told as such: see remedy_test.)
TEST_F(TableColumns, AMissingOrMistypedColumnIsAFatalErrorNamingIt) {
  const std::string record = " " + Path("D:\\LOG\\") + "13725";
  struct Case {
    const char* what;
    std::vector<TableColumn> columns;
    const char* first;  // the message's two lines
    const char* second;
  } cases[] = {
      {"PRIV renamed",
       {kPath, {"PRIVLEVEL", 'N', 3}, kAfield, kAflag},
       "Field PRIV missing in CTL\\_GSET.DBF [USE]",
       "Expected N width 3 decimals 0"},
      {"PRIV twice, AFIELD gone",
       {kPath, kPriv, {"PRIV", 'N', 1}, kAflag},
       "Field AFIELD missing in CTL\\_GSET.DBF [USE]",
       "Expected N width 1 decimals 0"},
      {"PRIV as text, in a record of the same size",
       {kPath, {"PRIV", 'C', 3}, kAfield, kAflag},
       "Field PRIV of CTL\\_GSET.DBF does not fit [USE]",
       "Found C width 3 decimals 0, expected N width 3 decimals 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string table = OneRecordTable(c.columns, record);
    WriteBytes("CTL/_GSET.DBF", table);
    EXPECT_EQ(ExitCodeOf([] { app::GlobalSettingsScreen(); }), 216);
    EXPECT_EQ(hw->RowText(2).substr(0, 15), "Program halted.");
    EXPECT_EQ(hw->RowText(3).substr(0, 26), "Error # 216 (Invalid size)");
    EXPECT_EQ(hw->RowText(4), c.first + std::string(80 - std::string(c.first).size(), ' '));
    EXPECT_EQ(hw->RowText(5), c.second + std::string(80 - std::string(c.second).size(), ' '));
    EXPECT_EQ(hw->RowText(6), std::string(80, '-'));
    EXPECT_EQ(ReadBytes("CTL/_GSET.DBF"), table) << "the table is left as it was";
    Restart();  // a fresh program for the next case
    app::StartUp();
  }
}

}  // namespace
