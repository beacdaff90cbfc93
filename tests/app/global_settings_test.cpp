// The Global Settings screen: what it shows, what it stores, and its hints.
#include "app/global_settings.h"

#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/control_tables.h"
#include "forms/forms_state.h"
#include "settings_test_support.h"

namespace {

// Runs the Global Settings form against a scripted keyboard and checks both the screen cells and
// the bytes left in the table's first record. Each test queues its keys and captures first, and
// nothing happens until GlobalSettingsScreen is called and takes them in order. A capture
// therefore sees the form as it stands after the keys queued before it. Every script has to end by
// leaving the form and answering its save prompt, which is what PushLeave queues.
class GlobalSettings : public SettingsTest {
 protected:
  // Leaves the form with Esc and answers the save prompt.
  void PushLeave(char answer) {
    PushEsc();
    hw->PushKey(static_cast<uint8_t>(answer));
  }
  // Clears the path field and types a new path, then leaves it with Enter.
  void PushPath(const std::string& text) {
    PushCtrl('Y');
    hw->PushText(text);
    // A path of 45 characters fills the field and moves on by itself, so an Enter after it would
    // act on the next field.
    if (static_cast<int>(text.size()) < 45) PushEnter();
  }
  // The record's first byte is the DBF deletion mark, so the path takes bytes 1 to 45 and the
  // numbers start at byte 46.
  std::string StoredPath() { return RecordBytes("CTL/_GSET.DBF", 1).substr(1, 45); }
};

TEST_F(GlobalSettings, DefaultScreen) {
  std::vector<platform::Cell> seen;
  hw->PushCapture([&] { seen = Cells(); });
  PushLeave('N');
  app::GlobalSettingsScreen();
  // Columns and rows count from 1 and the cells lie row by row, 80 to a row: column 4, row 7 is
  // index 6 * 80 + 3 = 483.
  auto at = [&](int col, int row) { return seen[static_cast<size_t>((row - 1) * 80 + col - 1)]; };
  auto text = [&](int col, int row, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(at(col + i, row).Char);
    return s;
  };
  // Had the capture never run, the lookups below would index an empty vector.
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(at(4, 7).Char, 0xC9);
  EXPECT_EQ(text(7, 9, 21), " Path to USERLOG.BBS:");
  EXPECT_EQ(text(7, 12, 21), "           Auth Flag:");
  EXPECT_EQ(at(7, 9).Attr, 0x0E) << "labels are yellow on black";
  EXPECT_EQ(text(29, 9, 45), "C:\\TBBS\\" + std::string(37, ' '));
  EXPECT_EQ(text(29, 10, 3), "  0");
  EXPECT_EQ(text(29, 11, 1), "0");
  EXPECT_EQ(text(29, 12, 1), "0");
  EXPECT_EQ(at(29, 10).Attr, 0x74) << "fields are red on light grey";
  EXPECT_EQ(text(7, 14, 19), "Path to USERLOG.BBS");
  EXPECT_EQ(at(7, 14).Attr, 0x1B);
  EXPECT_EQ(text(44, 25, 9), " F1=Help ");
  // From here the live screen is read, after the form has closed, and no longer the snapshot.
  EXPECT_EQ(hw->Text(44, 25, 9), std::string(9, ' ')) << "the mark goes with the screen";
  EXPECT_EQ(hw->At(4, 7).Char, 0xB0) << "the screen is restored on the way out";
}

TEST_F(GlobalSettings, PathsAreTrimmedUpperCasedAndEndInABackslash) {
  struct Case {
    std::string typed;
    // The value without its padding. 44 letters and the added backslash just fill the 45 columns.
    std::string stored;
  } cases[] = {
      {"  c:\\door\\data  ", "C:\\DOOR\\DATA\\"},
      {"", ""},
      {std::string(44, 'p'), std::string(44, 'P') + "\\"},
      {std::string(44, 'p') + "\\", std::string(44, 'P') + "\\"},
  };
  for (const Case& c : cases) {
    PushPath(c.typed);
    PushLeave('Y');
    app::GlobalSettingsScreen();
    std::string expected = c.stored + std::string(45 - c.stored.size(), ' ');
    EXPECT_EQ(StoredPath(), expected) << "typed [" << c.typed << "]";
  }
}

TEST_F(GlobalSettings, AFullPathWithoutBackslashIsRefused) {
  int fieldAfterEnter = 0;
  PushPath(std::string(45, 'q'));  // filling the last column leaves the field
  hw->PushCapture([&] { fieldAfterEnter = forms::Forms().CurrentGet; });
  PushLeave('N');
  // Still the value from before the form, since the queued keys have not been read yet.
  std::string before = StoredPath();
  app::GlobalSettingsScreen();
  EXPECT_EQ(fieldAfterEnter, 1) << "the cursor stays in the path field";
  EXPECT_EQ(StoredPath(), before);
}

TEST_F(GlobalSettings, NumbersAreSavedOnYesAndDiscardedOnNo) {
  PushEnter();  // to the privilege level
  hw->PushText("42");
  PushEnter();
  PushLeave('N');
  app::GlobalSettingsScreen();
  EXPECT_EQ(RecordBytes("CTL/_GSET.DBF", 1).substr(46, 3), "  0");

  PushEnter();
  hw->PushText("42");
  PushEnter();
  hw->PushText("3");  // Auth Field; typing its only column moves on
  hw->PushText("9");  // out of range: refused, the field stays
  // Empties the field again before a valid digit is typed.
  PushCtrl('Y');
  hw->PushText("8");
  PushLeave('Y');
  app::GlobalSettingsScreen();
  // The three fields lie side by side: " 42" right-aligned in three columns, then "3", then "8".
  EXPECT_EQ(RecordBytes("CTL/_GSET.DBF", 1).substr(46, 5), " 4238");
}

TEST_F(GlobalSettings, CancelResumesOnTheSameFieldWithTheEditsInPlace) {
  int resumedOn = 0;
  PushEnter();
  hw->PushText("77");
  PushEsc();
  hw->PushKey('C');
  hw->PushCapture([&] { resumedOn = forms::Forms().CurrentGet; });
  PushLeave('Y');
  app::GlobalSettingsScreen();
  EXPECT_EQ(resumedOn, 2);
  EXPECT_EQ(RecordBytes("CTL/_GSET.DBF", 1).substr(46, 3), " 77");
}

TEST_F(GlobalSettings, HintOfFieldThreeIsReplacedCompletelyByFieldFour) {
  std::string three, four;
  PushEnter();
  PushEnter();
  hw->PushCapture([&] { three = hw->Text(7, 14, 68); });
  hw->PushExtended(80);  // Down
  hw->PushCapture([&] { four = hw->Text(7, 14, 68); });
  PushLeave('N');
  app::GlobalSettingsScreen();
  std::string hint3 = "Set authorization flag in this field after registration [0-4].";
  std::string hint4 = "Authorization flag number to set after registration [0-8].";
  // Comparing all 68 columns catches leftovers: hint 3 has 62 characters and hint 4 only 58, so a
  // plain overwrite would leave the last four behind.
  EXPECT_EQ(three, hint3 + std::string(68 - hint3.size(), ' '));
  EXPECT_EQ(four, hint4 + std::string(68 - hint4.size(), ' '));
}

}  // namespace

namespace {

TEST_F(GlobalSettings, AnEmptyTableShowsBlanksAndSavingEndsInError212) {
  std::filesystem::remove("CTL/_GSET.DBF");
  app::CreateGsetTable();
  std::string path;
  hw->PushCapture([&] { path = hw->Text(29, 9, 45); });
  PushLeave('Y');
  // Answering Y ends the program instead of returning to the caller, so the exit code is caught
  // here.
  EXPECT_EQ(ExitCodeOf([] { app::GlobalSettingsScreen(); }), 212);
  EXPECT_EQ(path, std::string(45, ' '));
  EXPECT_EQ(hw->RowText(2).substr(0, 15), "Program halted.");
}

}  // namespace
