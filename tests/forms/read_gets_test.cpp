// Running a whole form: moving between fields, the keys that end a read, the mouse, the
// checks made when a field is left, and what the read leaves behind.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "errors/errors.h"
#include "form_test_support.h"
#include "platform/help/help_context.h"
#include "screen/cursor.h"
#include "screen/input_events.h"
#include "screen/screen_state.h"
#include "screen/video.h"

namespace {

int hintCalls = 0;
int validCalls = 0;
bool refuse = false;
int jumpTo = 0;

class ReadGetsTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    hintCalls = validCalls = jumpTo = 0;
    refuse = false;
  }
  // Four text fields of five characters, at column 11 of rows 2 to 5.
  std::array<std::string, 4> v = {"abcde", "fghij", "     ", "klmno"};
  void DeclareFour() {
    for (int i = 0; i < 4; ++i)
      forms::SayGet(11, 2 + i, "", v[static_cast<size_t>(i)], forms::FieldType::String, 5, 0);
  }
};

TEST_F(ReadGetsTest, AnEmptyFormReturnsAtOnce) {
  forms::Forms().ExitKey = 5;
  forms::Forms().ReadExitCode = 1;
  forms::Forms().SGNextField = 3;
  forms::ReadGets();
  EXPECT_EQ(forms::Forms().ExitKey, 0);
  EXPECT_EQ(forms::Forms().ReadExitCode, 0);
  EXPECT_EQ(forms::Forms().SGNextField, 3);
  EXPECT_EQ(hw->RowText(2), std::string(80, ' '));
}

TEST_F(ReadGetsTest, AKeyOfNoCharacterAndNoScanCodeDoesNotHoldTheFormUp) {
  DeclareFour();
  hw->PushKey(0, 0);
  hw->PushKey('Z');
  hw->PushKey(23);  // Ctrl-W
  EXPECT_FALSE(ReadUntilScriptEnds()) << "the form never took the keys after the empty one";
  EXPECT_EQ(v[0], "Zbcde");
}

TEST_F(ReadGetsTest, TheReadStartsAtSGNextFieldWhenItNamesAField) {
  struct Case {
    int start;
    size_t typedInto;
  } cases[] = {{0, 0}, {3, 2}, {4, 3}, {9, 0}};
  for (const Case& c : cases) {
    v = {"abcde", "fghij", "     ", "klmno"};
    std::string before = v[c.typedInto];
    DeclareFour();
    forms::Forms().SGNextField = c.start;
    hw->PushKey('Z');
    hw->PushKey(23);
    forms::ReadGets();
    EXPECT_EQ(v[c.typedInto][0], 'Z') << "start " << c.start;
    EXPECT_EQ(forms::Forms().SGNextField, 0);
    EXPECT_EQ(errors::Errors().LastErrorCode, 0);
  }
}

TEST_F(ReadGetsTest, KeysThatEndTheRead) {
  struct Case {
    const char* name;
    int start;
    uint8_t ch, scan;
    int8_t readExitCode;
    uint8_t exitKey;
  } cases[] = {
      {"Up on field 1", 1, 0, screen::kScanUp, -2, 5},
      {"Shift-Tab on field 1", 1, 0, screen::kScanShiftTab, -2, 5},
      {"Ctrl-E on field 1", 1, 5, 0, -2, 5},
      {"Left at the first column of field 1", 1, 0, screen::kScanLeft, -2, 19},
      {"Down on the last field", 4, 0, screen::kScanDown, 0, 24},
      {"Tab on the last field", 4, 9, 0, 0, 9},
      {"Enter on the last field", 4, 13, 0, 0, 13},
      {"PgDn", 2, 0, screen::kScanPgDn, -1, 241},
      {"Ctrl-N", 2, 14, 0, -1, 14},
      {"PgUp", 2, 0, screen::kScanPgUp, -2, 242},
      {"Ctrl-W", 2, 23, 0, 0, 23},
      {"Ctrl-End", 2, 0, screen::kScanCtrlEnd, 0, 23},
      {"Ctrl-Q", 2, 17, 0, 1, 17},
  };
  for (const Case& c : cases) {
    DeclareFour();
    forms::Forms().SGNextField = c.start;
    hw->PushKey(c.ch, c.scan);
    EXPECT_FALSE(ReadUntilScriptEnds()) << c.name << " should end the read";
    EXPECT_EQ(forms::Forms().ReadExitCode, c.readExitCode) << c.name;
    EXPECT_EQ(forms::Forms().ExitKey, c.exitKey) << c.name;
    EXPECT_EQ(forms::Forms().CurrentGet, c.start) << c.name;
  }
}

TEST_F(ReadGetsTest, RightPastTheLastColumnAndTheFilledLastFieldEndTheRead) {
  DeclareFour();
  forms::Forms().SGNextField = 4;
  for (int i = 0; i < 5; ++i) hw->PushExtended(screen::kScanRight);
  forms::ReadGets();
  EXPECT_EQ(forms::Forms().ExitKey, 4);
  EXPECT_EQ(forms::Forms().ReadExitCode, 0);

  DeclareFour();
  forms::Forms().SGNextField = 4;
  hw->PushText("vwxyz");
  forms::ReadGets();
  EXPECT_EQ(v[3], "vwxyz");
  EXPECT_EQ(forms::Forms().ExitKey, 'z');
}

TEST_F(ReadGetsTest, MovingBetweenFieldsStoresEachAndRepaintsPlainAtTheEnd) {
  DeclareFour();
  hw->PushKey('1');
  hw->PushKey(13);  // to field 2
  hw->PushKey('2');
  hw->PushExtended(screen::kScanUp);  // back to field 1
  hw->PushExtended(screen::kScanEnd);
  hw->PushKey('!');
  hw->PushKey(3);  // Ctrl-C: the last field
  hw->PushKey('4');
  hw->PushKey(18);  // Ctrl-R: the first field
  hw->PushKey(23);
  forms::ReadGets();
  EXPECT_EQ(v[0], "1bcd!");
  EXPECT_EQ(v[1], "2ghij");
  EXPECT_EQ(v[3], "4lmno");
  for (int row = 2; row <= 5; ++row) {
    for (int col = 11; col <= 15; ++col) {
      EXPECT_EQ(hw->At(col, row).Attr, kNormal) << "field cells are repainted plain at the end";
    }
  }
  EXPECT_EQ(hw->Text(11, 2, 5), "1bcd!");
  EXPECT_EQ(forms::CurrentTable()->Count, 0);
  EXPECT_EQ(platform::Help().Get, 0);
}

TEST_F(ReadGetsTest, EscEndsTheReadOnlyWhenEnabled) {
  DeclareFour();
  Esc();
  ASSERT_TRUE(ReadUntilScriptEnds());
  EXPECT_EQ(forms::Forms().ExitKey, 27) << "ExitKey reads 27 until the next key";

  Start();
  screen::SetColors(7, 1, 0, 3);
  forms::SetEscapeOn();
  DeclareFour();
  forms::Picture("@R");  // field 4 must not be empty; Esc does not ask
  v[3] = "     ";
  hw->PushKey(24);
  hw->PushKey('x');
  Esc();
  forms::ReadGets();
  EXPECT_EQ(v[1], "xghij") << "the field's text is stored unchecked";
  EXPECT_EQ(forms::Forms().ExitKey, 27);
  EXPECT_EQ(forms::Forms().ReadExitCode, 2);
  EXPECT_EQ(forms::Forms().CurrentGet, 2);
}

TEST_F(ReadGetsTest, ARightClickAnywhereActsAsEsc) {
  forms::SetEscapeOn();
  DeclareFour();
  hw->PushKey('x');
  RightClick(60, 20);
  forms::ReadGets();
  EXPECT_EQ(v[0], "xbcde");
  EXPECT_EQ(forms::Forms().ExitKey, 27);
  EXPECT_EQ(forms::Forms().ReadExitCode, 2);
}

TEST_F(ReadGetsTest, ClicksMoveTheCursorOrJumpToAnotherField) {
  struct Case {
    const char* name;
    int col, row;
    size_t typedInto;
    std::string stored;
  } cases[] = {
      {"inside the field", 13, 2, 0, "abZde"},
      {"on another field with text", 14, 3, 1, "fghZj"},
      {"on a blank field", 14, 4, 2, "Z    "},
      {"beside every field", 40, 12, 0, "Zbcde"},
  };
  for (const Case& c : cases) {
    v = {"abcde", "fghij", "     ", "klmno"};
    DeclareFour();
    hw->PushClick(c.col, c.row);
    hw->PushKey('Z');
    hw->PushKey(23);
    forms::ReadGets();
    EXPECT_EQ(v[c.typedInto], c.stored) << c.name;
  }
}

TEST_F(ReadGetsTest, EndAndFunctionKeysOnlySetExitKey) {
  struct Case {
    uint8_t scan;
    uint8_t exitKey;
  } cases[] = {{screen::kScanEnd, 240},
               {screen::kScanF1, 59},
               {screen::kScanF10, 68},
               {screen::kScanAltF1, 104}};
  for (const Case& c : cases) {
    Start();
    screen::SetColors(7, 1, 0, 3);
    DeclareFour();
    hw->PushExtended(c.scan);
    ASSERT_TRUE(ReadUntilScriptEnds());
    EXPECT_EQ(forms::Forms().ExitKey, c.exitKey);
    EXPECT_EQ(forms::Forms().CurrentGet, 1) << "the key must not leave the field";
  }
}

TEST_F(ReadGetsTest, CtrlRAndCtrlCReenterTheOnlyField) {
  for (uint8_t key : {uint8_t{18}, uint8_t{3}}) {
    hintCalls = 0;
    std::string s = "abc";
    forms::SetHintProc([] { ++hintCalls; });
    forms::SayGet(11, 2, "", s, forms::FieldType::String, 3, 0);
    hw->PushKey(key);
    hw->PushKey(23);
    forms::ReadGets();
    forms::SetHintProc(nullptr);
    EXPECT_EQ(hintCalls, 2) << "key " << int{key};
  }
}

TEST_F(ReadGetsTest, ValidProceduresRefuseOrRewrite) {
  std::string s = "abc";
  forms::SayGet(11, 2, "", s, forms::FieldType::String, 3, 0);
  forms::SetValidProc([] {
    ++validCalls;
    if (validCalls == 1) forms::Forms().ValidOk = false;
  });
  hw->PushExtended(screen::kScanRight);
  hw->PushKey(13);  // refused: the cursor goes back to the first column
  hw->PushKey('X');
  hw->PushKey(13);
  forms::ReadGets();
  EXPECT_EQ(validCalls, 2);
  EXPECT_EQ(s, "Xbc");

  forms::SayGet(11, 2, "", s, forms::FieldType::String, 3, 0);
  forms::SetValidProc([] { *forms::Forms().CurrentBuffer = "new"; });
  hw->PushKey(13);
  forms::ReadGets();
  EXPECT_EQ(s, "new");
  EXPECT_EQ(hw->Text(11, 2, 3), "new");
}

TEST_F(ReadGetsTest, SGNextFieldBeyondTheFormIsError212) {
  DeclareFour();
  forms::SetHintProc([] { forms::Forms().SGNextField = 9; });
  hw->PushKey(13);
  EXPECT_EQ(ExitCodeOf([] { forms::ReadGets(); }), 212);
  ASSERT_GE(hw->Farewell().size(), 5u);
  EXPECT_EQ(hw->Farewell()[3], "SGNextField = 9");
  EXPECT_EQ(hw->Farewell()[4], "Valid Range = 1..4 [ReadGets]");
}

TEST_F(ReadGetsTest, AHookMayKeepTheReadGoing) {
  DeclareFour();
  forms::SetHintProc([] {
    if (forms::Forms().CurrentGet == 4 && ++jumpTo == 1) forms::Forms().SGNextField = 2;
  });
  forms::Forms().SGNextField = 4;
  hw->PushKey(13);  // past the last field, but the hook asked for field 2
  hw->PushKey('Q');
  hw->PushKey(23);
  forms::ReadGets();
  EXPECT_EQ(v[1], "Qghij");
}

TEST_F(ReadGetsTest, TheRangeMessageShowsOnRowOneAndGoesAway) {
  screen::PutText(std::string(80, '#'), 1, 1, 0x4E);
  uint8_t b = 7;
  forms::SayGet(11, 2, "", b, forms::FieldType::Byte, 3, 0);
  hw->PushText("300");  // the third digit leaves the field
  ASSERT_TRUE(ReadUntilScriptEnds());
  std::string message = "Range = 0 to 255   Press any key...";
  EXPECT_EQ(hw->Text(19, 1, static_cast<int>(message.size())), message);
  EXPECT_EQ(hw->Text(1, 1, 18), std::string(18, ' '));
  EXPECT_EQ(hw->At(19, 1).Attr, screen::Screen().NormalAttr);

  Start();
  screen::SetColors(7, 1, 0, 3);
  screen::PutText(std::string(80, '#'), 1, 1, 0x4E);
  forms::SayGet(11, 2, "", b, forms::FieldType::Byte, 3, 0);
  hw->PushText("300");  // the third digit leaves the field
  hw->PushKey(' ');     // answers the message; nothing reaches the field
  ASSERT_TRUE(ReadUntilScriptEnds());
  EXPECT_EQ(hw->RowText(1), std::string(80, '#'));
  EXPECT_EQ(hw->At(1, 1).Attr, 0x4E);
  EXPECT_EQ(CursorCol(), 11) << "the cursor goes back to the field's first column";
  EXPECT_EQ(hw->Text(11, 2, 3), "300");
}

TEST_F(ReadGetsTest, WithoutTheRangeMessageAValueOutOfRangeIsRefusedSilently) {
  forms::SetRangeMessageOff();
  uint8_t b = 7;
  forms::SayGet(11, 2, "", b, forms::FieldType::Byte, 3, 0);
  hw->PushText("300");  // the third digit leaves the field
  hw->PushKey(21);      // undo
  hw->PushText("42\r");
  forms::ReadGets();
  EXPECT_EQ(b, 42);
  EXPECT_EQ(hw->RowText(1), std::string(80, ' '));
}

TEST_F(ReadGetsTest, ChecksOnLeaving) {
  struct Case {
    const char* name;
    forms::FieldType type;
    std::string picture, rangeLow, rangeHigh;
    std::string start;
    bool mayLeave;
  } cases[] = {
      {"required and empty", forms::FieldType::String, "@R", "", "", "     ", false},
      {"required and filled", forms::FieldType::String, "@R", "", "", "a    ", true},
      {"required, only literals", forms::FieldType::String, "@R 99-99", "", "", "  -  ", false},
      {"string range: first letter", forms::FieldType::String, "", "ABC", "", "Bxx  ", true},
      {"string range: other letter", forms::FieldType::String, "", "ABC", "", "Dxx  ", false},
      {"invalid date", forms::FieldType::Date, "", "", "", "02/30/95", false},
      {"blank date", forms::FieldType::Date, "", "", "", "  /  /  ", true},
      {"date in range", forms::FieldType::Date, "", "01/01/95", "12/31/95", "06/15/95", true},
      {"date out of range", forms::FieldType::Date, "", "01/01/95", "12/31/95", "06/15/96", false},
      {"invalid time", forms::FieldType::Time, "", "", "", "12:60:00", false},
      {"time out of range", forms::FieldType::Time, "", "08:00:00", "17:00:00", "18:00:00", false},
  };
  forms::SetRangeMessageOff();
  for (const Case& c : cases) {
    std::string s = c.start;
    int width = c.type == forms::FieldType::String ? 5 : 8;
    forms::SayGet(11, 2, "", s, c.type, width, 0);
    if (!c.picture.empty()) forms::Picture(c.picture);
    if (!c.rangeLow.empty()) forms::Range(c.rangeLow, c.rangeHigh);
    hw->PushKey(13);
    EXPECT_EQ(ReadUntilScriptEnds(), !c.mayLeave) << c.name;
    Start();
    screen::SetColors(7, 1, 0, 3);
    forms::SetRangeMessageOff();
  }
}

TEST_F(ReadGetsTest, ARefusedEndRequestIsForgotten) {
  DeclareFour();
  forms::Picture("@R");  // field 4 required
  v[3] = "     ";
  forms::Forms().SGNextField = 4;
  hw->PushExtended(screen::kScanPgDn);  // refused: field 4 is empty
  hw->PushKey('x');
  hw->PushExtended(screen::kScanUp);  // leaves field 4 for field 3; the PgDn is gone
  hw->PushKey('y');
  hw->PushKey(23);
  forms::ReadGets();
  EXPECT_EQ(v[3], "x    ");
  EXPECT_EQ(v[2], "y    ") << "the read should have gone on to field 3";
  EXPECT_EQ(forms::Forms().ReadExitCode, 0);
}

TEST_F(ReadGetsTest, ARefusedValueIsNotLeftByAMouseJump) {
  DeclareFour();
  v = {"abcde", "fghij", "     ", "klmno"};
  forms::SayGet(11, 6, "", v[2], forms::FieldType::String, 5, 0);  // field 5, required
  forms::Picture("@R");
  forms::Forms().SGNextField = 5;
  hw->PushClick(12, 2);  // refused: field 5 is empty
  hw->PushKey('x');
  hw->PushKey(13);  // past the last field: the jump is gone, so the read ends
  forms::ReadGets();
  EXPECT_EQ(v[2], "x    ");
  EXPECT_EQ(v[0], "abcde");
  EXPECT_EQ(forms::Forms().CurrentGet, 5);

  DeclareFour();
  forms::SetValidProc([] { forms::Forms().ValidOk = ++validCalls > 1; });  // field 4 refuses once
  forms::Forms().SGNextField = 4;
  hw->PushClick(12, 2);               // refused by the valid procedure
  hw->PushExtended(screen::kScanUp);  // now accepted: to field 3, not to the clicked field
  hw->PushKey('y');
  hw->PushKey(23);
  forms::ReadGets();
  EXPECT_EQ(v[2], "y    ");
  EXPECT_EQ(v[0], "abcde");

  // An ignored Esc just before the click changes nothing: the checks still run.
  DeclareFour();
  forms::Picture("@R");
  v[3] = "     ";
  forms::Forms().SGNextField = 4;
  Esc();
  hw->PushClick(12, 2);
  hw->PushKey('z');
  hw->PushKey(23);
  forms::ReadGets();
  EXPECT_EQ(v[3], "z    ");
  EXPECT_EQ(v[0], "abcde");
}

TEST_F(ReadGetsTest, TheHintProcedureSeesTheFieldAndItsVariableChanges) {
  static std::string* bound = nullptr;
  std::string s = "abc";
  bound = &s;
  forms::SetHintProc([] {
    ++hintCalls;
    *bound = "hnt";  // the field is loaded again from the variable
  });
  forms::SayGet(11, 2, "", s, forms::FieldType::String, 3, 0);
  ASSERT_TRUE(ReadUntilScriptEnds());
  EXPECT_EQ(hw->Text(11, 2, 3), "hnt");
  EXPECT_EQ(hintCalls, 1);
  forms::SetHintProc(nullptr);
}

TEST_F(ReadGetsTest, AnUntouchedFormSleepsUntilItsKey) {
  DeclareFour();
  hw->PushPause(5000);
  hw->PushKey(23);  // Ctrl-W
  EXPECT_FALSE(ReadUntilScriptEnds());
  EXPECT_EQ(forms::Forms().ExitKey, 23);
  EXPECT_EQ(hw->SpinningPolls(), 0) << "a loop that polls without waiting";
  EXPECT_LE(hw->Sleeps(), 2);
}

// A form gives back the cursor in use before it, as the display shows it: on a monochrome
// display the colour underline comes back as the monochrome one.
TEST_F(ReadGetsTest, TheCursorComesBackAsTheDisplayShowsIt) {
  struct Case {
    bool Color;
    uint16_t Before, After;
  } cases[] = {{true, 0x0607, 0x0607}, {false, 0x0607, 0x0C0D}, {false, 0x070D, 0x070D}};
  for (const Case& c : cases) {
    Start({.Color = c.Color});
    DeclareFour();
    hw->SetCursorShape(c.Before);
    hw->PushKey(23);  // Ctrl-W
    forms::ReadGets();
    EXPECT_EQ(hw->CursorShape(), c.After)
        << (c.Color ? "colour" : "monochrome") << ", " << Hex(c.Before) << " before the form";
  }
}

}  // namespace
