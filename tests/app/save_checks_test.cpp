// YES in a settings screen saves only what every field's checks pass: values typed and left
// with Esc, and values loaded from the table and never touched, are checked and converted
// as leaving their fields would; a refusal says why on row 1 (the range message, or the
// path's rule), resumes the form on the refused field and writes nothing. A row that is not
// shown saves 0 for its minimum length, unchecked. NO and CANCEL do as they always did.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/field_settings.h"
#include "app/global_settings.h"
#include "forms/forms_state.h"
#include "screen/console_ops.h"
#include "settings_test_support.h"

namespace {

std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// What the screen shows on row 1 while a refusal's message waits for a key: the message
// from column `col`.
std::string MessageLine(int col, const std::string& message) {
  return Padded(std::string(static_cast<size_t>(col - 1), ' ') + message + "   Press any key...",
                80);
}
std::string RangeLine(const std::string& range) {
  return MessageLine(19, "Range = " + range);
}
// The path check's refusal, too long for column 19: it ends at column 80.
const std::string kPathLine = MessageLine(13, "A path of 45 characters must end with a backslash");

// One attempt to save: what is in the table beforehand, the keys typed before Esc, and
// what YES must do.
struct SaveCase {
  const char* name;
  std::function<void()> loaded;  // changes the table before the screen opens; may be empty
  std::function<void(platform::HeadlessConsole&)> typed;
  struct Outcome {
    // A refusal: the field the form resumes on (0 when YES saves) and row 1 while its
    // message waits.
    int refusedField;
    std::string messageRow;
    // When YES saves: the record as it must then be in the file (its number, its bytes).
    int record;
    std::string saved;
  } outcome;
};

SaveCase::Outcome Refuses(int field, std::string messageRow) {
  return {field, std::move(messageRow), 0, ""};
}
SaveCase::Outcome Saves(int record, std::string bytes) {
  return {0, "", record, std::move(bytes)};
}

class SaveChecks : public SettingsTest {
 protected:
  // Writes `text` into the file's record `number` at `offset` (0 is the deleted flag).
  void PatchRecord(const std::string& path, int number, size_t offset, const std::string& text) {
    std::string bytes = ReadBytes(path);
    int header = static_cast<uint8_t>(bytes[8]) | (static_cast<uint8_t>(bytes[9]) << 8);
    int length = static_cast<uint8_t>(bytes[10]) | (static_cast<uint8_t>(bytes[11]) << 8);
    bytes.replace(static_cast<size_t>(header + (number - 1) * length) + offset, text.size(), text);
    WriteBytes(path, bytes);
  }

  // Runs each case on a fresh table: its keys, Esc, YES, and when YES is refused, a look at
  // the range message and at the resumed form, then Esc and NO.
  void RunCases(const std::string& table, const std::function<void()>& screen,
                const std::vector<SaveCase>& cases) {
    const std::string pristine = ReadBytes(table);
    for (const SaveCase& c : cases) {
      SCOPED_TRACE(c.name);
      const SaveCase::Outcome& o = c.outcome;
      WriteBytes(table, pristine);
      if (c.loaded) c.loaded();
      const std::string before = ReadBytes(table);
      std::string messageRow = "(never asked)";
      int resumedOn = 0, cursorX = 0, cursorY = 0;
      int fieldX = 0, fieldY = 0;
      std::pair<int, int> messageCursor;
      if (c.typed) c.typed(*hw);
      PushEsc();
      hw->PushKey('Y');
      if (o.refusedField != 0) {
        hw->PushCapture([&] {
          messageRow = hw->RowText(1);
          messageCursor = {hw->CursorCol() + 1, hw->CursorRow() + 1};
        });
        hw->PushKey(' ');    // answers the message
        hw->PushPause(100);  // which takes the keys typed ahead of it
        hw->PushCapture([&] {
          resumedOn = forms::Forms().CurrentGet;
          cursorX = screen::WhereX();
          cursorY = screen::WhereY();
          const forms::GetEntry* g = CurrentGetEntry();
          if (g != nullptr) {
            fieldX = g->GetCol;
            fieldY = g->Row;
          }
        });
        PushEsc();
        hw->PushKey('N');
      }
      EXPECT_EQ(ExitCodeOf(screen), -1) << "halted: " << hw->RowText(4);
      EXPECT_TRUE(hw->ScriptEmpty()) << "the screen ended before its keys were read";
      if (o.refusedField == 0) {
        EXPECT_EQ(RecordBytes(table, o.record), o.saved);
        continue;
      }
      EXPECT_EQ(ReadBytes(table), before) << "nothing is written";
      EXPECT_EQ(resumedOn, o.refusedField);
      EXPECT_EQ(cursorY, fieldY);
      EXPECT_EQ(cursorX, fieldX) << "the cursor is on the refused field's first column";
      EXPECT_EQ(messageRow, o.messageRow);
      int messageCol = static_cast<int>(o.messageRow.find_first_not_of(' ')) + 1;
      EXPECT_EQ(messageCursor, std::make_pair(messageCol, 1))
          << "while a message waits the cursor stands on its first character, whatever its length";
    }
  }

  static const forms::GetEntry* CurrentGetEntry();
};

const forms::GetEntry* SaveChecks::CurrentGetEntry() {
  forms::FormsState& f = forms::Forms();
  const forms::GetTable* table = f.Level().Table.get();
  if (table == nullptr || f.CurrentGet < 1 || f.CurrentGet > table->Count) return nullptr;
  return &table->Get(f.CurrentGet);
}

// The Global Settings record: deleted flag, ULOGPATH (45), PRIV (3), AFIELD (1), AFLAG (1).
std::string GlobalRecord(const std::string& path, const std::string& numbers) {
  return " " + Padded(path, 45) + numbers;
}

void PushPath(platform::HeadlessConsole& hw, const std::string& text) {
  hw.PushKey(25);  // Ctrl-Y clears the field
  hw.PushText(text);
}

TEST_F(SaveChecks, GlobalSettingsYesChecksEveryField) {
  const std::string table = "CTL/_GSET.DBF";
  auto patch = [this, table](size_t offset, std::string text) {
    return [this, table, offset, text] { PatchRecord(table, 1, offset, text); };
  };
  std::vector<SaveCase> cases = {
      {"a path left with Esc gets its backslash", nullptr,
       [](auto& hw) { PushPath(hw, "c:\\abc"); }, Saves(1, GlobalRecord("C:\\ABC\\", "  000"))},
      {"a loaded path in lower case, untouched", patch(1, Padded("d:\\door", 45)), nullptr,
       Saves(1, GlobalRecord("D:\\DOOR\\", "  000"))},
      {"PRIV 300 typed and refused, then Esc", nullptr,
       [](auto& hw) {
         hw.PushKey(13);  // to the privilege level
         hw.PushText("300");
       },
       Refuses(2, RangeLine("0 to 255"))},
      {"a full path without backslash typed", nullptr,
       [](auto& hw) { PushPath(hw, std::string(45, 'q')); }, Refuses(1, kPathLine)},
      {"a full path without backslash loaded", patch(1, std::string(45, 'Q')), nullptr,
       Refuses(1, kPathLine)},
      {"AFIELD 9 loaded", patch(49, "9"), nullptr, Refuses(3, RangeLine("0 to 4"))},
      {"AFLAG 9 loaded", patch(50, "9"), nullptr, Refuses(4, RangeLine("0 to 8"))},
      {"PRIV -1 loaded", patch(46, " -1"), nullptr, Refuses(2, RangeLine("0 to 255"))},
      {"PRIV 999 and AFIELD 9 loaded: the first is told", patch(46, "9999"), nullptr,
       Refuses(2, RangeLine("0 to 255"))},
      {"the highest values pass", patch(46, "25548"), nullptr,
       Saves(1, GlobalRecord("C:\\TBBS\\", "25548"))},
  };
  RunCases(
      table, [] { app::GlobalSettingsScreen(); }, cases);
}

TEST_F(SaveChecks, FieldSettingsYesChecksEveryField) {
  const std::string table = "CTL/_FSET.DBF";
  // The Field Settings record: deleted flag, TEXT (11), ACTIVE (1), REQUIRED (2).
  auto required = [this, table](int row, std::string text) {
    return [this, table, row, text] { PatchRecord(table, row, 13, text); };
  };
  auto hidden = [this, table](int row, std::string text) {
    return [this, table, row, text] { PatchRecord(table, row, 12, "F" + text); };
  };
  std::vector<SaveCase> cases = {
      {"Name's length 25 loaded (0 to 24)", required(6, "25"), nullptr,
       Refuses(18, RangeLine("0 to 24"))},
      {"Your BBS's length 25 loaded (0 to 25)", required(10, "25"), nullptr,
       Saves(10, "   Your BBS:T25")},
      {"Country's length 26 loaded", required(9, "26"), nullptr, Refuses(27, RangeLine("0 to 24"))},
      {"Address's length -1 loaded", required(7, "-1"), nullptr, Refuses(21, RangeLine("0 to 24"))},
      {"Name's length 25 typed and refused, then Esc", nullptr,
       [](auto& hw) {
         for (int i = 1; i < 18; ++i) hw.PushKey(13);
         hw.PushText("25");
       },
       Refuses(18, RangeLine("0 to 24"))},
      {"Name's row hidden, its length 30 loaded: saved as 0", hidden(6, "30"), nullptr,
       Saves(6, "       Name:F 0")},
      {"Your BBS's row hidden, its length -1 loaded: saved as 0", hidden(10, "-1"), nullptr,
       Saves(10, "   Your BBS:F 0")},
      {"Name's row hidden, then its length 25 typed: saved as 0", nullptr,
       [](auto& hw) {
         for (int i = 1; i < 17; ++i) hw.PushKey(13);
         hw.PushText("N25");  // N fills the switch and moves on to the length
       },
       Saves(6, "       Name:F 0")},
  };
  RunCases(
      table, [] { app::FieldSettingsScreen(); }, cases);
}

// After a refusal the form goes on as before: the value can be mended and saved.
TEST_F(SaveChecks, ARefusedValueCanBeMendedAndSaved) {
  hw->PushKey(13);
  hw->PushText("300");
  PushEsc();
  hw->PushKey('Y');
  hw->PushKey(' ');  // the range message
  hw->PushPause(100);
  PushCtrl('Y');
  hw->PushText("25");
  PushEsc();
  hw->PushKey('Y');
  app::GlobalSettingsScreen();
  EXPECT_TRUE(hw->ScriptEmpty());
  EXPECT_EQ(RecordBytes("CTL/_GSET.DBF", 1), GlobalRecord("C:\\TBBS\\", " 2500"));
}

// NO and CANCEL ask for no checks: NO leaves without a word, CANCEL resumes where Esc was.
TEST_F(SaveChecks, NoAndCancelRunNoChecks) {
  const std::string table = "CTL/_GSET.DBF";
  PatchRecord(table, 1, 49, "9");  // AFIELD out of range
  const std::string before = ReadBytes(table);
  struct Case {
    char answer;
    bool resumes;
  } cases[] = {{'N', false}, {'C', true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    std::string messageRow;
    int resumedOn = 0;
    hw->PushKey(13);
    hw->PushText("300");
    PushEsc();
    hw->PushKey(static_cast<uint8_t>(c.answer));
    if (c.resumes) {
      hw->PushCapture([&] {
        messageRow = hw->RowText(1);
        resumedOn = forms::Forms().CurrentGet;
      });
      PushEsc();
      hw->PushKey('N');
    }
    std::string rowBefore = hw->RowText(1);
    app::GlobalSettingsScreen();
    EXPECT_TRUE(hw->ScriptEmpty());
    EXPECT_EQ(ReadBytes(table), before);
    if (c.resumes) {
      EXPECT_EQ(resumedOn, 2);
      EXPECT_EQ(messageRow, rowBefore) << "no range message";
    }
  }
}

}  // namespace
