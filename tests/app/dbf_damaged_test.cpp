/*
 * Opens damaged dBASE tables and checks what the engine answers. One sound field table is built
 * first; each case changes a fresh copy of its bytes, writes it in the table's place, opens it and
 * steps through to the end, and the file must afterwards hold exactly the damaged bytes. A second
 * test lets the refusal go unhandled and checks the program's exit.
 */
#include <filesystem>

#include "app/app_state.h"
#include "app/control_tables.h"
#include "damaged_tables.h"
#include "platform/storage/dbf_engine.h"
#include "table_test_support.h"

namespace {

class DamagedTableTest : public TableTest {};

TEST_F(DamagedTableTest, IsRefusedWithItsNumberAndNeverWritten) {
  std::filesystem::create_directory("CTL");
  app::CreateFsetTable();
  app::WriteDefaultFields();
  const std::string sound = ReadBytes("CTL/_FSET.DBF");
  ASSERT_EQ(sound.size(), 295u);
  app::FieldRec& record = app::App().FieldRecord;
  for (const DamagedCase& c : DamagedFieldTables()) {
    std::string damaged = sound;
    c.Change(damaged);
    WriteBytes("CTL/_FSET.DBF", damaged);
    int read = 0;
    std::string misfit;
    Raised raised = RaisedBy([&] {
      platform::USE(app::kFsetTable, app::BufferOf(record), app::kFieldRecordSize);
      misfit = platform::LastUseMisfit();
      while (platform::TableOpen() && !platform::AtEof()) {
        ++read;
        platform::SKIP(1);
      }
      platform::USE("");
    });
    EXPECT_EQ(raised.Code, c.Code) << c.What;
    EXPECT_EQ(raised.Message, c.Message) << c.What;
    EXPECT_EQ(misfit, c.Misfit) << c.What;
    // A case with no error code must still give all 11 records; one with a code must be refused
    // before the first record is counted.
    EXPECT_EQ(read, c.Code == 0 ? 11 : 0) << c.What;
    EXPECT_EQ(ReadBytes("CTL/_FSET.DBF"), damaged) << c.What << ": the file was written";
  }
}

TEST_F(DamagedTableTest, AFatalRefusalEndsTheProgramWithItsNumber) {
  std::filesystem::create_directory("CTL");
  // These 18 bytes are fewer than the 32 of a dBASE file header, and the answer must still be 210,
  // not a read error.
  WriteBytes("CTL/_GSET.DBF", "not a table at all");
  int code = ExitCodeOf([] {
    platform::USE(app::kGsetTable, app::BufferOf(app::App().GlobalRecord), app::kGlobalRecordSize);
  });
  EXPECT_EQ(code, 210);
  EXPECT_EQ(hw->Farewell()[2], "Error # 210 (Not a dBASE data file)");
  EXPECT_EQ(hw->Farewell()[3], "Not a dBASE file: CTL\\_GSET.DBF [USE]");
  EXPECT_FALSE(platform::TableOpen());
}

}  // namespace
