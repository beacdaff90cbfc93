// The Field Settings screen: the default rows, the rules of saving, ranges and hints.
#include "app/field_settings.h"

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/control_records.h"
#include "app/control_tables.h"
#include "forms/forms_state.h"
#include "platform/storage/dbf_engine.h"
#include "settings_test_support.h"

namespace {

class FieldSettings : public SettingsTest {
 protected:
  void PushLeave(char answer) {
    PushEsc();
    hw->PushKey(static_cast<uint8_t>(answer));
  }
  // Moves from field 1 to field n with Down... the form moves one field per Enter.
  void PushToField(int n) {
    for (int i = 1; i < n; ++i) PushEnter();
  }
  std::string Record(int row) { return RecordBytes("CTL/_FSET.DBF", row); }
  // Stores REQUIRED of a row straight into the table.
  void StoreRequired(int row, int32_t value) {
    app::AppState& app = app::App();
    platform::USE(app::kFsetTable, app::BufferOf(app.FieldRecord), app::kFieldRecordSize);
    for (int i = 1; i < row; ++i) platform::SKIP(1);
    app.FieldRecord.REQUIRED = value;
    platform::REPLACE();
    platform::USE("");
  }
};

TEST_F(FieldSettings, DefaultScreen) {
  std::string rows[26];
  hw->PushCapture([&] {
    for (int r = 1; r <= 25; ++r) rows[r] = hw->RowText(r);
  });
  PushLeave('N');
  app::FieldSettingsScreen();
  const char* labels[11] = {
      "       Sex:", "Birth Date:", "Home Phone:", "Work Phone:", " Fax Phone:", "      Name:",
      "   Address:", "CTY,ST ZIP:", "   Country:", "  Your BBS:", "    Number:"};
  const int screenRows[11] = {6, 7, 8, 9, 10, 12, 13, 14, 15, 17, 18};
  for (int i = 0; i < 11; ++i) {
    const std::string& line = rows[screenRows[i]];
    SCOPED_TRACE(labels[i]);
    EXPECT_EQ(line.substr(11, 1), std::string(1, static_cast<char>('A' + i)));
    EXPECT_EQ(line.substr(14, 11), labels[i]);
    EXPECT_EQ(line.substr(56, 1), "Y") << "every field is active";
    if (i >= 5 && i <= 9) {
      EXPECT_EQ(line.substr(65, 2), i <= 7 ? " 6" : " 0");
    } else {
      EXPECT_EQ(line.substr(66, 1), i == 2 ? "Y" : "N") << "only Home Phone is required";
    }
  }
  EXPECT_EQ(rows[5].substr(14, 11), "FIELD TEXT:");
  EXPECT_EQ(rows[5].substr(50, 7), "ACTIVE:");
  EXPECT_EQ(rows[5].substr(58, 9), "REQUIRED:");
  EXPECT_EQ(rows[8].substr(26, 14), "(###) ###-####");
  EXPECT_EQ(rows[20].substr(14, 31), "Text to display for this field.");
}

TEST_F(FieldSettings, AnInactiveFieldSavesNoRequirement) {
  PushToField(8);     // Home Phone's active switch
  hw->PushText("N");  // typing its only column moves on
  PushLeave('Y');
  app::FieldSettingsScreen();
  EXPECT_EQ(Record(3), " Home Phone:F 0");

  PushToField(17);  // Name's active switch
  hw->PushText("n");
  PushLeave('Y');
  app::FieldSettingsScreen();
  EXPECT_EQ(Record(6), "       Name:F 0");
}

TEST_F(FieldSettings, AStoredTwoShowsNoAndSavesZero) {
  StoreRequired(1, 2);
  std::string shown;
  hw->PushCapture([&] { shown = hw->Text(67, 6, 1); });
  PushLeave('Y');
  app::FieldSettingsScreen();
  EXPECT_EQ(shown, "N");
  EXPECT_EQ(Record(1), "        Sex:T 0");
}

TEST_F(FieldSettings, LengthRangesByRow) {
  struct Case {
    int field;  // the requirement of row F (18) or row J (30)
    std::string typed;
    std::string stored;  // REQUIRED as the file holds it
    int row;
  } cases[] = {
      {30, "25", "25", 10},
      {18, "25", " 6", 6},  // refused: the value stays as it was
      {18, "24", "24", 6},
  };
  for (const Case& c : cases) {
    PushToField(c.field);
    hw->PushText(c.typed);  // two columns filled: the field is left, and checked
    PushLeave(c.stored == " 6" ? 'N' : 'Y');
    app::FieldSettingsScreen();
    EXPECT_EQ(Record(c.row).substr(13, 2), c.stored) << "field " << c.field << " " << c.typed;
  }
}

TEST_F(FieldSettings, Hints) {
  std::string three, eighteen, thirtyThree;
  PushToField(3);
  hw->PushCapture([&] { three = hw->Text(15, 20, 55); });
  PushToField(16);
  hw->PushCapture([&] { eighteen = hw->Text(15, 20, 55); });
  PushToField(16);
  hw->PushCapture([&] { thirtyThree = hw->Text(15, 20, 55); });
  PushLeave('N');
  app::FieldSettingsScreen();
  auto padded = [](std::string s) { return s + std::string(55 - s.size(), ' '); };
  EXPECT_EQ(three, padded("Force the user to complete this field."));
  EXPECT_EQ(eighteen, padded("Force the user to complete this field; min # of chars."));
  EXPECT_EQ(thirtyThree, padded("Force the user to complete this field."));
}

}  // namespace

namespace {

TEST_F(FieldSettings, FewerThanElevenRowsEndInError212BeforeTheForm) {
  std::filesystem::remove("CTL/_FSET.DBF");
  app::CreateFsetTable();
  app::AppState& app = app::App();
  platform::USE(app::kFsetTable, app::BufferOf(app.FieldRecord), app::kFieldRecordSize);
  for (int i = 0; i < 10; ++i) platform::APPEND();
  platform::USE("");
  EXPECT_EQ(ExitCodeOf([] { app::FieldSettingsScreen(); }), 212);
  EXPECT_EQ(hw->RowText(2).substr(0, 15), "Program halted.");
}

}  // namespace
