/*
 * Runs the table engine on real files and compares the bytes on disk, the record buffer and the
 * errors raised. The engine works on one current table: CreateDbf makes a file, USE opens it and
 * ties it to record_, SKIP and GoTop fill record_ from the file, APPEND and REPLACE write it back,
 * and USE("") closes the table. A value must be put into record_ after the open or move that would
 * overwrite it, and a test closes the table before it takes the file's bytes as final. Errors are
 * caught as a code and message by RaisedBy, or as the program's end by ExitCodeOf.
 */
#include "platform/storage/dbf_engine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <functional>

#include "app/control_records.h"
#include "errors/errors.h"
#include "platform/storage/faulty_file_system.h"
#include "table_test_support.h"

using namespace platform;

namespace {

// Names in mixed case, which the header must hold in upper case. On disk a record takes 15 bytes:
// one for the deletion flag, then 11 + 1 + 2 for the fields.
const FieldDef kFsetFields[] = {
    {"text", 'C', 11, 0}, {"Active", 'L', 1, 0}, {"REQUIRED", 'N', 2, 0}};

class DbfEngineTest : public TableTest {
 protected:
  // T.DBF with the questionnaire layout and `rows` records "ROW1".."ROWn".
  void MakeFieldTable(int rows) {
    CreateDbf("T.DBF", kFsetFields);
    USE("T.DBF", app::BufferOf(record_), app::kFieldRecordSize);
    for (int i = 1; i <= rows; ++i) {
      // Odd rows are active and even ones not, and REQUIRED is the row number, so a record read
      // from the wrong place shows. The column has two characters, which limits `rows` to 99.
      record_ = app::FieldRec{false, "ROW" + std::to_string(i), i % 2 == 1, i};
      APPEND();
    }
    USE("");
  }
  // Opening also reads the first record into record_, replacing what a test had put there.
  void OpenFieldTable() { USE("T.DBF", app::BufferOf(record_), app::kFieldRecordSize); }

  // The variables the engine reads and writes while a table is open; it has to live as long as the
  // table is in use.
  app::FieldRec record_;
};

TEST_F(DbfEngineTest, AppendedRecordsAreWrittenInTheTableFormat) {
  MakeFieldTable(2);
  // The length is given because the text holds zero bytes. The count of 2 is stored low byte
  // first, as are the header length 0x81 = 129 (32 + 3 x 32 for the fields + 1 for the closing
  // "\r") and the record length 0x0F = 15.
  std::string expected("\x03\x7E\x0C\x16\x02\x00\x00\x00\x81\x00\x0F\x00", 12);
  expected += std::string(20, '\0');
  // Builds the 32 bytes of one field: the name filled with zeros to 11, the type, four zeros, the
  // width and 15 zeros. The decimals are among these last zeros, as no field here has any.
  auto descriptor = [](const std::string& name, char type, int width) {
    std::string d = name + std::string(11 - name.size(), '\0') + type + std::string(4, '\0');
    d += static_cast<char>(width);
    return d + std::string(15, '\0');
  };
  expected += descriptor("TEXT", 'C', 11) + descriptor("ACTIVE", 'L', 1) +
              descriptor("REQUIRED", 'N', 2) + "\r";
  expected += " ROW1       T 1";
  expected += " ROW2       F 2";
  expected += "\x1A";
  EXPECT_EQ(ReadBytes("T.DBF"), expected);
}

TEST_F(DbfEngineTest, RecordsReadBackAsTheyWereWrittenAndEofClearsTheBuffer) {
  MakeFieldTable(2);
  OpenFieldTable();
  EXPECT_EQ(record_.TEXT, "ROW1       ");  // exactly 11 characters, blanks kept
  EXPECT_TRUE(record_.ACTIVE);
  EXPECT_EQ(record_.REQUIRED, 1);
  SKIP(1);
  EXPECT_EQ(record_.TEXT, "ROW2       ");
  EXPECT_FALSE(record_.ACTIVE);
  EXPECT_FALSE(AtEof());
  // Moving one past the last record is no error: it reaches the end of file and empties the
  // buffer. TEXT is then "" and not 11 blanks, which tells it from a blank record.
  SKIP(1);
  EXPECT_TRUE(AtEof());
  EXPECT_EQ(record_.TEXT, "");
  EXPECT_EQ(record_.REQUIRED, 0);
  GoTop();
  EXPECT_EQ(CurrentRecord(), 1u);
  EXPECT_EQ(record_.TEXT, "ROW1       ");
}

TEST_F(DbfEngineTest, ReplaceRewritesOnlyTheCurrentRecordAndKeepsItsDeletionFlag) {
  MakeFieldTable(3);
  std::string before = ReadBytes("T.DBF");
  // 129 bytes of header and 15 of the first record come before the second one, whose first byte is
  // its deletion flag.
  before[129 + 15] = '*';  // the second record is marked deleted
  WriteBytes("T.DBF", before);
  OpenFieldTable();
  SKIP(1);
  EXPECT_TRUE(record_.Deleted);
  record_.TEXT = "A much longer label";
  record_.REQUIRED = 12;
  REPLACE();
  USE("");
  std::string after = ReadBytes("T.DBF");
  // The text is cut to the 11 characters of its column, "A much long"; the flag and the F of row 2
  // stay as they were read.
  EXPECT_EQ(after.substr(129 + 15, 15), "*A much longF12");
  EXPECT_EQ(after.substr(129, 15), before.substr(129, 15));
  EXPECT_EQ(after.substr(129 + 30), before.substr(129 + 30));
}

// A number too wide for its column would be written as asterisks, which read back as 0:
// neither REPLACE nor APPEND writes it, in place or in a save, whose copy is then lost.
TEST_F(DbfEngineTest, ANumberItsColumnHasNoRoomForIsNeverWritten) {
  MakeFieldTable(2);
  const std::string before = ReadBytes("T.DBF");
  struct Case {
    const char* what;
    std::function<void()> body;
    const char* refused;  // the value and the operation, in the message
    const char* operation;
  } cases[] = {
      {"REPLACE in place", [] { REPLACE(); }, "123", "REPLACE"},
      {"APPEND", [] { APPEND(); }, "123", "APPEND"},
      {"REPLACE in a save, after a record that fits",
       [this] {
         // The first REPLACE fits and goes to the save's copy. The second is refused, and since
         // errors do not end the program here, the body runs on to Finish, which must report the
         // loss. The 7 must not reach the table either.
         TableSave save;
         record_.REQUIRED = 7;
         REPLACE();
         SKIP(1);
         record_.REQUIRED = 123;
         REPLACE();
         EXPECT_FALSE(save.Finish()) << "the save is lost whole";
       },
       "123", "REPLACE"},
      {"minus 10 in two characters", [this] { record_.REQUIRED = -10, REPLACE(); }, "-10",
       "REPLACE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenFieldTable();
    // Set after the open, which has just read a 1 into it. 123 needs three characters and the
    // column has two; the last case sets its own -10, which is too wide by its sign.
    record_.REQUIRED = 123;
    Raised raised = RaisedBy(c.body);
    USE("");
    EXPECT_EQ(raised.Code, 216);
    EXPECT_EQ(raised.Message, std::string("The field REQUIRED is N(2,0): ") + c.refused +
                                  " does not fit in T.DBF; nothing was saved [" + c.operation +
                                  "]");
    EXPECT_EQ(ReadBytes("T.DBF"), before) << "nothing written";
    EXPECT_EQ(Listing(), std::vector<std::string>{"T.DBF"}) << "no copy left beside it";
  }
}

TEST_F(DbfEngineTest, TheDateIsRenewedOnlyWhenATableWasChanged) {
  MakeFieldTable(1);
  // Differs from the date MakeFieldTable wrote, so the header shows whether it was written again.
  Tables().FixedDate = DbfDate{127, 1, 2};
  OpenFieldTable();
  SKIP(1);
  GoTop();
  USE("");
  EXPECT_EQ(ReadBytes("T.DBF").substr(1, 3), "\x7E\x0C\x16");
  OpenFieldTable();
  // The record goes back unchanged; the REPLACE itself, not a difference in the data, renews the
  // date.
  REPLACE();
  USE("");
  EXPECT_EQ(ReadBytes("T.DBF").substr(1, 3), "\x7F\x01\x02");
}

TEST_F(DbfEngineTest, ANewTableIsDatedToday) {
  // Without a fixed date the engine takes the day from the clock, in local time.
  Tables().FixedDate.reset();
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  CreateDbf("T.DBF", kFsetFields);
  std::string date = ReadBytes("T.DBF").substr(1, 3);
  // The byte counts years from 1900, as tm_year does. The cast keeps a value of 128 or more from
  // reading as negative where char is signed. tm_mon starts at 0, hence the 1 added below.
  EXPECT_EQ(static_cast<uint8_t>(date[0]), local.tm_year);
  EXPECT_EQ(static_cast<uint8_t>(date[1]), local.tm_mon + 1);
  EXPECT_EQ(static_cast<uint8_t>(date[2]), local.tm_mday);
}

TEST_F(DbfEngineTest, FieldTextsConvertToValuesAsTheFileMeansThem) {
  CreateDbf("T.DBF", kFsetFields);
  std::string bytes = ReadBytes("T.DBF");
  bytes.pop_back();  // the end-of-file mark; records follow the header
  const struct {
    const char* Record;
    bool Active;
    int32_t Required;
  } cases[] = {
      {" ABCDEFGHIJKT 7", true, 7},  {" ABCDEFGHIJKt-3", true, -3}, {" ABCDEFGHIJKY 0", true, 0},
      {" ABCDEFGHIJKy12", true, 12}, {" ABCDEFGHIJKF 9", false, 9}, {" ABCDEFGHIJK?  ", false, 0},
      {" ABCDEFGHIJKN**", false, 0}, {" ABCDEFGHIJKn1 ", false, 1}, {" ABCDEFGHIJKT1x", true, 0},
  };
  for (const auto& c : cases) bytes += c.Record;
  // Sets the low byte of the record count, which is enough for these few records. No end mark is
  // put back after them, and the table must still open and stop at its count.
  bytes[4] = static_cast<char>(std::size(cases));
  WriteBytes("T.DBF", bytes);
  OpenFieldTable();
  // T, t, Y and y mean true and any other character false. A number may have a blank on either
  // side, but "**" and "1x" read as 0, not as the digits before the fault.
  for (const auto& c : cases) {
    EXPECT_EQ(record_.ACTIVE, c.Active) << c.Record;
    EXPECT_EQ(record_.REQUIRED, c.Required) << c.Record;
    SKIP(1);
  }
  EXPECT_TRUE(AtEof());
}

TEST(DbfNumberTest, NumbersAreRightAlignedWithTheirDecimalsOrStarred) {
  // The width is checked after rounding: 99.999 with two decimals becomes 100.00, six characters
  // for a column of five, and so is starred. The sign counts as well, which leaves no room for -1
  // in one character.
  const struct {
    double Value;
    int Width, Decimals;
    const char* Text;
  } cases[] = {
      {1.0, 5, 2, " 1.00"}, {99.999, 5, 2, "*****"}, {-9.5, 5, 2, "-9.50"},
      {255, 3, 0, "255"},   {1000, 3, 0, "***"},     {-1, 1, 0, "*"},
      {0, 1, 0, "0"},       {NAN, 4, 1, "****"},     {2.345, 6, 1, "   2.3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatNumber(c.Value, c.Width, c.Decimals), c.Text) << c.Value;
  }
  // Blanks may stand between sign and digits, but a text that is not a plain decimal number as a
  // whole is 0. That includes "inf", "nan" and "1e5", which the C library's own conversion would
  // accept.
  const std::pair<const char*, double> reads[] = {
      {" 1.00", 1.0}, {"- 2.5", -2.5}, {"+7", 7},  {"     ", 0}, {"1.2.3", 0},
      {"inf", 0},     {"nan", 0},      {"1e5", 0}, {".5", 0.5},  {"-", 0},
  };
  for (auto [text, value] : reads) EXPECT_EQ(ParseNumber(text), value) << text;
}

TEST_F(DbfEngineTest, ErrorContracts) {
  MakeFieldTable(1);
  CreateDbf("EMPTY.DBF", kFsetFields);
  // With this directory there, a missing file in it gives 2 and a missing directory gives 3; the
  // directory itself, used as a table, gives 5.
  std::filesystem::create_directory("CTL");
  // An empty table opens without error, and only moving or replacing in it is refused. In the
  // one-record table the first SKIP reaches the end of file and the second one fails.
  const struct {
    std::function<void()> Body;
    uint16_t Code;
    std::string Message;
  } cases[] = {
      {[&] { OpenFieldTable(), SKIP(1), SKIP(1); }, 212, "Database T.DBF is past EOF [SKIP]"},
      {[&] { USE("EMPTY.DBF", app::BufferOf(record_), 18), SKIP(1); }, 212,
       "Database EMPTY.DBF is empty [SKIP]"},
      {[&] { OpenFieldTable(), SKIP(1), REPLACE(); }, 212, "Database T.DBF is at EOF [REPLACE]"},
      {[&] { USE("EMPTY.DBF", app::BufferOf(record_), 18), REPLACE(); }, 212,
       "Database EMPTY.DBF is empty [REPLACE]"},
      {[&] { USE("T.DBF", app::BufferOf(record_), 16); }, 216,
       "Database record/buffer size mismatch: T.DBF [USE]\n\rRecord Size=18, Buffer Size=16"},
      {[&] { USE("CTL\\_NONE.DBF", app::BufferOf(record_), 18); }, 2,
       "Failure to open CTL\\_NONE.DBF [OpenDbf]"},
      {[&] { USE("NODIR\\_NONE.DBF", app::BufferOf(record_), 18); }, 3,
       "Failure to open NODIR\\_NONE.DBF [OpenDbf]"},
      {[&] { USE("CTL", app::BufferOf(record_), 18); }, 5, "Failure to open CTL [OpenDbf]"},
      {[&] { USE(""), APPEND(); }, 215, "No database in use [APPEND]"},
      {[&] { USE(""), SKIP(1); }, 215, "No database in use [SKIP]"},
      {[] { CreateDbf("NODIR\\X.DBF", kFsetFields); }, 3,
       "Error writing NODIR\\X.DBF. [CreateDbf]"},
  };
  for (const auto& c : cases) {
    Raised raised = RaisedBy(c.Body);
    EXPECT_EQ(raised.Code, c.Code) << c.Message;
    EXPECT_EQ(raised.Message, c.Message);
    // Closes what the case left open, so that the next one starts without a table.
    USE("");
  }
}

// A FIFO in a table's place is refused at once, also where it may only be opened for
// reading (an open for reading alone would wait for a writer that never comes).
TEST_F(DbfEngineTest, ATableThatIsAFifoIsRefusedWithoutWaiting) {
  ASSERT_EQ(mkfifo("FIFO.DBF", 0644), 0);
  alarm(10);  // a wait for ever ends the test as failed
  for (bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "may only be read" : "may be written");
    // Opening for writing now fails, which sends the engine on to its open for reading only.
    if (readOnly) InstallFaultyFileSystem().Fail(ReadOnlyDisk(EACCES));
    Raised raised =
        RaisedBy([&] { USE("FIFO.DBF", app::BufferOf(record_), app::kFieldRecordSize); });
    EXPECT_EQ(raised.Code, 5);
    EXPECT_EQ(raised.Message, "Failure to open FIFO.DBF [OpenDbf]");
  }
  alarm(0);
  InstallFileSystem(nullptr);
  // The refusal must not have removed the FIFO or put a table in its place.
  EXPECT_TRUE(std::filesystem::is_fifo("FIFO.DBF"));
}

TEST_F(DbfEngineTest, ABufferWhoseVariablesDoNotFitTheirColumnsIsRefused) {
  MakeFieldTable(1);
  std::string text;
  int32_t active = 0, required = 0;
  bool deleted = false, flag = false;
  // Same size (12 + 4 + 1 + 1 = 18) and the columns as the table has them, but a variable
  // that cannot hold its column: the refusal says what the program keeps it in.
  struct Case {
    // In the first buffer a whole number stands where the L column needs a flag; in the second the
    // text is one character short of its column. Both are passed with size 18, so the size check
    // lets them through and the check of each column has to find the fault.
    RecordBuffer buffer;
    const char* message;
  } cases[] = {
      {{&deleted,
        {{FieldDef{"TEXT", 'C', 11, 0}, TextSlot{&text, 11}},
         {FieldDef{"ACTIVE", 'L', 1, 0}, &required},
         {FieldDef{"REQUIRED", 'N', 2, 0}, &active}}},
       "Field ACTIVE of T.DBF does not fit [USE]\n\rFound L width 1 decimals 0, kept by the "
       "program in a whole number"},
      {{&deleted,
        {{FieldDef{"TEXT", 'C', 11, 0}, TextSlot{&text, 10}},
         {FieldDef{"ACTIVE", 'L', 1, 0}, &flag},
         {FieldDef{"REQUIRED", 'N', 2, 0}, &required}}},
       "Field TEXT of T.DBF does not fit [USE]\n\rFound C width 11 decimals 0, kept by the "
       "program in text of width 10"},
  };
  for (const Case& c : cases) {
    Raised raised = RaisedBy([&] { USE("T.DBF", c.buffer, 18); });
    EXPECT_EQ(raised.Code, 216);
    EXPECT_EQ(raised.Message, c.message);
    EXPECT_FALSE(TableOpen());
  }
}

TEST_F(DbfEngineTest, AFatalErrorIsReportedWithItsNumberAndEndsTheProgram) {
  MakeFieldTable(1);
  int code = ExitCodeOf([&] { USE("T.DBF", app::BufferOf(record_), 20); });
  EXPECT_EQ(code, 216);
  // The message of this error has two lines, parted by "\n\r", and each gets its own line in the
  // report. The number is set in three places, as the blanks before the 2 below show.
  const std::vector<std::string>& report = hw->Farewell();
  ASSERT_EQ(report.size(), 6u);
  EXPECT_EQ(report[2], "Error # 216 (Invalid size)");
  EXPECT_EQ(report[3], "Database record/buffer size mismatch: T.DBF [USE]");
  EXPECT_EQ(report[4], "Record Size=18, Buffer Size=20");
  EXPECT_EQ(ExitCodeOf([&] { USE("NONE.DBF", app::BufferOf(record_), 18); }), 2);
  EXPECT_EQ(hw->Farewell()[2], "Error #   2 (File not found)");
}

TEST_F(DbfEngineTest, ErrorsThatAreNotFatalLeaveTheWorkAreaUsable) {
  MakeFieldTable(2);
  OpenFieldTable();
  SKIP(1);
  SKIP(1);
  // The table already stands at its end. The refused SKIP must leave it open, so that GoTop can
  // bring the first record back.
  Raised raised = RaisedBy([] { SKIP(1); });
  EXPECT_EQ(raised.Code, 212);
  EXPECT_TRUE(TableOpen());
  GoTop();
  EXPECT_EQ(record_.TEXT, "ROW1       ");
  record_.TEXT = "CHANGED";
  REPLACE();
  RaisedBy([&] { USE("NONE.DBF", app::BufferOf(record_), 18); });
  EXPECT_FALSE(TableOpen());  // the failed USE still closed the table before it
  // The REPLACE made before the failed USE is on disk, as that USE closed the table properly.
  EXPECT_EQ(ReadBytes("T.DBF").substr(129, 15), " CHANGED    T 1");
}

TEST_F(DbfEngineTest, InvalidDefinitionsAreRefusedAndNothingIsWritten) {
  // A column without width, types the engine does not make, a flag wider than one character, and a
  // number whose two decimals leave no room for a digit and the point.
  const FieldDef invalid[] = {
      {"NAME", 'C', 0, 0}, {"NUM", 'N', 0, 0}, {"WHEN", 'D', 8, 0}, {"MEMO", 'M', 10, 0},
      {"FLAG", 'L', 2, 0}, {"NUM", 'N', 2, 2}, {"X", '\0', 1, 0},
  };
  for (const FieldDef& def : invalid) {
    // The bad field comes second, after a good one: all fields must be checked before the file is
    // made, or a half-written table would stay behind.
    const FieldDef fields[] = {{"OK", 'C', 5, 0}, def};
    Raised raised = RaisedBy([&] { CreateDbf("T.DBF", fields); });
    EXPECT_EQ(raised.Code, 211) << def.Type << int{def.Width};
    EXPECT_EQ(raised.Message, "Invalid dBASE field definition [CreateDBF]");
  }
  EXPECT_EQ(Listing(), std::vector<std::string>{});
}

TEST_F(DbfEngineTest, CreatingReplacesAnExistingTable) {
  MakeFieldTable(3);
  CreateDbf("t.dbf", kFsetFields);
  EXPECT_EQ(Listing(), std::vector<std::string>{"T.DBF"});
  // 129 bytes of header and the end mark; the three old records are gone. The name in lower case
  // met the same file, so no second one appeared.
  EXPECT_EQ(ReadBytes("T.DBF").size(), 130u);
}

}  // namespace
