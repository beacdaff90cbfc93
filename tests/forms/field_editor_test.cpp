// Editing inside one field: typing with the type and template checks, overwrite and insert,
// the deletes, the cursor and word moves, number alignment and the choices of an M field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form_test_support.h"
#include "forms/field_rules.h"
#include "screen/cursor.h"
#include "screen/input_events.h"
#include "screen/screen_state.h"

namespace {

// One scripted key: a character, or 0 and a scan code.
struct K {
  uint8_t ch;
  uint8_t scan = 0;
};
const K kRight{0, screen::kScanRight};
const K kLeft{0, screen::kScanLeft};
const K kEnd{0, screen::kScanEnd};
const K kDel{0, screen::kScanDel};
const K kCtrlW{23};

class FieldEditor : public FormTest {
 protected:
  void Push(const std::vector<K>& keys) {
    for (const K& k : keys) hw->PushKey(k.ch, k.scan);
  }
  void Push(const std::string& text) { hw->PushText(text); }
};

TEST_F(FieldEditor, NumbersAreTypedLeftToRightAndAlignRightOnEnter) {
  struct Case {
    std::vector<K> keys;
    int32_t stored;
    std::string shown;
  } cases[] = {
      // The old 5 stood right of the cursor, so it is dropped.
      {{{'4'}, {'2'}, {13}}, 42, " 42"},
      // After a cursor key the whole text "4 5" is read, which ends at the blank.
      {{{'4'}, kRight, {13}}, 4, "  4"},
      // Nothing typed: the value stays as it was.
      {{kRight, {13}}, 5, "  5"},
      {{{'-'}, {'7'}, {13}}, -7, " -7"},
      // A letter is refused and leaves the cursor where it was.
      {{{'x'}, {'9'}, {13}}, 9, "  9"},
  };
  for (const Case& c : cases) {
    int32_t n = 5;
    forms::SayGet(11, 2, "", n, forms::FieldType::LongInt, 3, 0);
    Push(c.keys);
    forms::ReadGets();
    EXPECT_EQ(n, c.stored) << c.shown;
    EXPECT_EQ(hw->Text(11, 2, 3), c.shown);
  }
}

TEST_F(FieldEditor, FunctionKClearsTheFieldOnlyForATypedFirstKey) {
  struct Case {
    std::string picture;
    std::vector<K> keys;
    std::string stored;
  } cases[] = {
      {"@K", {{'x'}, kCtrlW}, "x    "},
      {"@K", {kRight, {'x'}, kCtrlW}, "axcde"},
      // A refused first character still clears the field.
      {"@K aaaaa", {{'1'}, kCtrlW}, "     "},
      {"@!", {{'x'}, kCtrlW}, "Xbcde"},
  };
  for (const Case& c : cases) {
    std::string s = "abcde";
    forms::SayGet(11, 2, "", s, forms::FieldType::String, 5, 0);
    forms::Picture(c.picture);
    Push(c.keys);
    forms::ReadGets();
    EXPECT_EQ(s, c.stored) << c.picture;
  }
}

TEST_F(FieldEditor, TemplateLiteralsStayInPlace) {
  struct Case {
    std::string start;
    bool insert;
    std::vector<K> keys;
    std::string stored;
  } cases[] = {
      // Four digits fill positions 1, 2, 4 and 5; the fourth leaves the field.
      {"     ", false, {{'1'}, {'2'}, {'3'}, {'4'}}, "12-34"},
      // Insert: the 2 before the literal is lost, the literal and what follows stay.
      {"12-34", true, {{'9'}, kCtrlW}, "91-34"},
      {"12-34", true, {kRight, kRight, {'9'}, kCtrlW}, "12-93"},
      {"12-34", false, {kDel, kCtrlW}, "2 -34"},
      {"12-34", false, {kRight, {25}, kCtrlW}, "1 -  "},
      {"12-34", false, {{25}, kCtrlW}, "  -  "},
      // Backspace steps back over the literal.
      {"12-34", false, {kRight, kRight, {8}, kCtrlW}, "1 -34"},
  };
  for (const Case& c : cases) {
    std::string s = c.start;
    forms::SayGet(11, 2, "", s, forms::FieldType::String, 5, 0);
    forms::Picture("99-99");
    screen::Screen().InsertMode = c.insert;
    Push(c.keys);
    forms::ReadGets();
    EXPECT_EQ(s, c.stored) << c.start << (c.insert ? " insert" : " overwrite");
    EXPECT_EQ(forms::Forms().ExitKey, c.keys.back().ch == 23 ? 23 : '4');
  }
}

// A template shorter than the field governs the field's first characters only: what the
// variable holds past it is kept, shown, and stored back, whatever is edited before it.
TEST_F(FieldEditor, ATemplateShorterThanTheFieldKeepsTheRestOfTheValue) {
  struct Case {
    std::string start;
    std::string picture;
    bool insert;
    std::vector<K> keys;
    std::string stored;
  } cases[] = {
      // Passing through: the literal stands in its place, the rest stays.
      {"1234567890", "999-99", false, {{13}}, "123-567890"},
      {"abc", "", false, {{13}}, "abc       "},
      {"abc", "@! ", false, {{13}}, "abc       "},
      {"abc", "@!", false, {{13}}, "abc       "},
      // Editing inside the template never moves or clears what lies past it.
      {"1234567890", "99", false, {{'9'}, {'8'}}, "9834567890"},
      {"1234567890", "99", true, {{'9'}, kCtrlW}, "9134567890"},
      {"1234567890", "99", false, {kDel, kCtrlW}, "2 34567890"},
      {"1234567890", "99", false, {{25}, kCtrlW}, "  34567890"},
      {"1234567890", "@K 99", false, {{'7'}, kCtrlW}, "7 34567890"},
  };
  for (const Case& c : cases) {
    std::string s = c.start;
    forms::SayGet(11, 2, "", s, forms::FieldType::String, 10, 0);
    forms::Picture(c.picture);
    screen::Screen().InsertMode = c.insert;
    Push(c.keys);
    forms::ReadGets();
    std::string what = c.start + " with \"" + c.picture + "\"";
    EXPECT_EQ(s, c.stored) << what;
    EXPECT_EQ(hw->Text(11, 2, 10), c.stored) << what;
    for (int col = 11; col <= 20; ++col) {
      EXPECT_EQ(int(hw->At(col, 2).Attr), int(kNormal))
          << what << ": column " << col << " kept the form colour";
    }
  }
  screen::Screen().InsertMode = false;
}

// The checks run where no field is left (before a save, in a writer without a screen) keep
// a value past a short template as the editor does; a value typed in is the whole value.
TEST_F(FieldEditor, ChecksWithoutTheScreenKeepTheRestOfTheValueAsTheEditorDoes) {
  std::string s = "1234567890";
  forms::FieldRule rule;
  rule.Name = "S";
  rule.Col = 11;
  rule.Row = 2;
  rule.Value = &s;
  rule.Type = forms::FieldType::String;
  rule.Width = 10;
  rule.Picture = "999-99";
  const forms::FieldRule rules[] = {rule};
  EXPECT_EQ(forms::CheckRules(rules).Field, 0);
  EXPECT_EQ(s, "123-567890");
  EXPECT_TRUE(forms::TypeIntoRule(rule, "9876"));
  EXPECT_EQ(s, "987-6     ");
  EXPECT_FALSE(forms::TypeIntoRule(rule, "123456")) << "past the template's columns";
  EXPECT_EQ(s, "987-6     ");
}

TEST_F(FieldEditor, RealTakesItsDecimalPointAndMinusOnlyWhereTheyFit) {
  double r = 0;
  forms::SayGet(11, 2, "", r, forms::FieldType::Real, 8, 2);
  Push("12.");
  ASSERT_TRUE(ReadUntilScriptEnds());
  EXPECT_EQ(hw->Text(11, 2, 8), "   12.00");
  EXPECT_EQ(CursorCol(), 17) << "the cursor should stand on the first decimal";

  struct Case {
    std::string typed;
    double stored;
  } cases[] = {
      {"-5\r", -5},      {"5-\r", 5},  // '-' after a digit is refused
      {"--5\r", -5},                   // right after a minus already there
      {"12.3.\r", 12.3},               // two places past the point the point is refused
      {"-.5\r", -0.5},   {"1.25\r", 1.25},
  };
  for (const Case& c : cases) {
    Start();
    forms::SetCountry(0);
    double v = 0;
    forms::SayGet(11, 2, "", v, forms::FieldType::Real, 8, 2);
    Push(c.typed);
    forms::ReadGets();
    EXPECT_DOUBLE_EQ(v, c.stored) << c.typed;
  }
}

TEST_F(FieldEditor, CursorAndWordMoves) {
  struct Case {
    std::vector<K> keys;
    int col;
  } cases[] = {
      // From the middle of the second word to the start of the first.
      {{kRight, kRight, kRight, kRight, kRight, {1}}, 11},
      {{{6}}, 15},
      // No further word: onto the last character of the text.
      {{{6}, {6}}, 17},
      {{kEnd}, 18},
      {{kEnd, {11}}, 11},
      {{kEnd, kLeft}, 17},
  };
  for (const Case& c : cases) {
    Start();
    std::string s = "abc def";
    forms::SayGet(11, 2, "", s, forms::FieldType::String, 10, 0);
    Push(c.keys);
    ASSERT_TRUE(ReadUntilScriptEnds());
    EXPECT_EQ(CursorCol(), c.col);
  }
}

TEST_F(FieldEditor, DeletesByCharacterAndWord) {
  struct Case {
    std::vector<K> keys;
    std::string stored;
  } cases[] = {
      {{{20}, kCtrlW}, " def      "},
      {{kRight, kRight, kRight, {20}, kCtrlW}, "abcdef    "},
      {{kEnd, {8}, kCtrlW}, "abc de    "},
      {{{8}, kCtrlW}, "abc def   "},          // nothing at the first column
      {{{'X'}, {21}, kCtrlW}, "abc def   "},  // undo
  };
  for (const Case& c : cases) {
    std::string s = "abc def   ";
    forms::SayGet(11, 2, "", s, forms::FieldType::String, 10, 0);
    Push(c.keys);
    forms::ReadGets();
    EXPECT_EQ(s, c.stored);
  }
}

TEST_F(FieldEditor, SpaceStepsThroughTheChoicesOfAnMField) {
  struct Case {
    std::string start;
    std::string keys;
    std::string stored;
  } cases[] = {
      {"Yes", " ", "No "}, {"Yes", "  ", "May"}, {"Yes", "   ", "Yes"},
      {"No ", " ", "May"}, {"   ", " ", "Yes"},  {"Yes", "xN", "Yes"},  // typing is refused
  };
  for (const Case& c : cases) {
    std::string s = c.start;
    forms::SayGet(11, 2, "", s, forms::FieldType::String, 3, 0);
    forms::Picture("@M Yes;No;May");
    Push(c.keys);
    hw->PushKey(23);
    forms::ReadGets();
    EXPECT_EQ(s, c.stored) << c.start << " + '" << c.keys << "'";
  }
}

// The cursor keys of an M field read its list of choices as the template: a letter that is
// no placeholder ('e', 's') counts as a literal and is passed over.
TEST_F(FieldEditor, CursorKeysOfAnMFieldPassOverTheLettersOfItsChoices) {
  struct Case {
    const char* what;
    std::vector<K> keys;
    bool ended;  // false: still in the field, the cursor at col
    int col;
    std::string stored;
  } cases[] = {
      {"Right passes over 'e' and 's' and out", {kRight}, true, 0, "Yes"},
      {"End goes back over 's' and 'e' onto 'Y'", {kEnd}, false, 11, ""},
      {"Del moves nothing before the literal 'e'", {kDel, kCtrlW}, true, 0, " es"},
  };
  for (const Case& c : cases) {
    Start();
    forms::SetCountry(0);
    std::string s = "Yes";
    forms::SayGet(11, 2, "", s, forms::FieldType::String, 3, 0);
    forms::Picture("@M Yes;No;May");
    Push(c.keys);
    bool waiting = ReadUntilScriptEnds();
    EXPECT_EQ(waiting, !c.ended) << c.what;
    if (c.ended)
      EXPECT_EQ(s, c.stored) << c.what;
    else
      EXPECT_EQ(CursorCol(), c.col) << c.what;
  }
}

TEST_F(FieldEditor, TypesRefuseCharactersTheyCannotHold) {
  bool flag = true;
  forms::SayGet(11, 2, "", flag, forms::FieldType::Logical, 1, 0);
  Push("xf");
  forms::ReadGets();
  EXPECT_FALSE(flag);

  uint8_t b = 7;
  forms::SayGet(11, 2, "", b, forms::FieldType::Byte, 3, 0);
  Push("-a12\r");
  forms::ReadGets();
  EXPECT_EQ(b, 12);

  std::string shown = "abc";
  forms::SayGet(11, 2, "", shown, forms::FieldType::ShowOnly, 3, 0);
  Push("xyz");
  ASSERT_TRUE(ReadUntilScriptEnds());
  EXPECT_EQ(hw->Text(11, 2, 3), "abc");
  EXPECT_EQ(CursorCol(), 11) << "typing must not move the cursor of a ShowOnly field";
}

TEST_F(FieldEditor, UpperCasesWhereThePictureSaysSo) {
  std::string s = "     ";
  forms::SayGet(11, 2, "", s, forms::FieldType::String, 5, 0);
  forms::Picture("@! xxaAa");
  Push("abcde");
  forms::ReadGets();
  EXPECT_EQ(s, "ABCDE");

  std::string t = "    ";
  forms::SayGet(11, 2, "", t, forms::FieldType::String, 4, 0);
  forms::Picture("!xAa");
  Push("ab1cd");  // '1' is refused by the letter position
  forms::ReadGets();
  EXPECT_EQ(t, "AbCd");
}

TEST_F(FieldEditor, PasswordShowsAsterisksWhileTyping) {
  std::string p = "";
  forms::SayGet(11, 2, "", p, forms::FieldType::Password, 4, 0);
  Push("ab");
  ASSERT_TRUE(ReadUntilScriptEnds());
  EXPECT_EQ(hw->Text(11, 2, 4), "**  ");

  // A typed blank is hidden like any other character.
  Start();
  forms::SayGet(11, 2, "", p, forms::FieldType::Password, 4, 0);
  Push("a ");
  ASSERT_TRUE(ReadUntilScriptEnds());
  EXPECT_EQ(hw->Text(11, 2, 4), "**  ");

  Start();
  forms::SayGet(11, 2, "", p, forms::FieldType::Password, 4, 0);
  Push("ab");
  hw->PushKey(23);
  forms::ReadGets();
  EXPECT_EQ(p, "ab  ");
}

TEST_F(FieldEditor, InsertToggleChangesTheCursorShape) {
  std::string s = "ab";
  forms::SayGet(11, 2, "", s, forms::FieldType::String, 4, 0);
  uint16_t before = screen::CursorShape();
  hw->PushExtended(screen::kScanIns);
  ASSERT_TRUE(ReadUntilScriptEnds());
  EXPECT_TRUE(screen::Screen().InsertMode);
  EXPECT_EQ(screen::CursorShape(), screen::Screen().BigCursor);

  Start();
  screen::Screen().InsertMode = true;
  forms::SayGet(11, 2, "", s, forms::FieldType::String, 4, 0);
  hw->PushExtended(screen::kScanIns);
  hw->PushKey(23);
  forms::ReadGets();
  EXPECT_FALSE(screen::Screen().InsertMode);
  EXPECT_EQ(screen::CursorShape(), before) << "the shape in use before the read comes back";
}

TEST_F(FieldEditor, AFieldPastColumn80GoesOnInTheNextRow) {
  std::string s = "abcdefghij";
  forms::SayGet(75, 2, "", s, forms::FieldType::String, 10, 0);
  EXPECT_EQ(hw->Text(75, 2, 6), "abcdef");
  EXPECT_EQ(hw->Text(1, 3, 4), "ghij");
  for (int i = 0; i < 7; ++i) hw->PushExtended(screen::kScanRight);
  hw->PushKey('X');
  ASSERT_TRUE(ReadUntilScriptEnds());
  EXPECT_EQ(hw->At(2, 3).Char, 'X');
  EXPECT_EQ(hw->At(2, 3).Attr, kEnhanced);
  EXPECT_EQ(CursorRow(), 3);
  EXPECT_EQ(CursorCol(), 3);
}

TEST_F(FieldEditor, FunctionEStartsAfterTheText) {
  std::string s = "ab";
  forms::SayGet(11, 2, "", s, forms::FieldType::String, 6, 0);
  forms::Picture("@E");
  hw->PushKey('c');
  hw->PushKey(23);
  forms::ReadGets();
  EXPECT_EQ(s, "abc   ");
}

}  // namespace
