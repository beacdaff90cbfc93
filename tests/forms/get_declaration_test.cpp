// Declaring GETs: positions, widths, automatic ranges, Range, Picture, limits and refusals.
#include <gtest/gtest.h>

#include <string>

#include "errors/errors.h"
#include "forms/country.h"
#include "forms/field_checks.h"
#include "forms/forms_state.h"
#include "forms/get_table.h"
#include "forms/picture.h"
#include "platform/help/help_context.h"
#include "screen/colors.h"
#include "screen/console_ops.h"
#include "test_support.h"

namespace {

// A variable of the wrong C++ type cannot even be bound.
template <typename T>
concept Bindable = requires(T& v) {
  SayGet(1, 1, "", v, FieldType::String, 1, 0);
};
static_assert(Bindable<std::string> && Bindable<int8_t> && Bindable<bool> && Bindable<MemoRef>);
static_assert(!Bindable<float> && !Bindable<int64_t> && !Bindable<const std::string> &&
              !Bindable<std::string_view> && !Bindable<unsigned>);

class GetDeclaration : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    SetCountry(0);
  }
  static GetTable& Table() { return *CurrentTable(); }
  static GetEntry& Last() { return *LastGet(); }
};

TEST_F(GetDeclaration, LongIntOfWidthThreeAtColumn29) {
  int32_t n = 5;
  SayGet(29, 10, "", n, 11, 3, 0);
  const GetEntry& g = Last();
  EXPECT_EQ(g.Width, 3);
  EXPECT_FALSE(g.HasRange) << "a LongInt narrower than 10 gets no automatic range";
  EXPECT_EQ(g.GetCol, 29);
  EXPECT_EQ(g.EndCol, 31);
  EXPECT_EQ(g.Ordinal, 1);
  EXPECT_EQ(g.FunctionChar, kNoFunction);
  EXPECT_EQ(screen::WhereX(), 33);
  EXPECT_EQ(screen::WhereY(), 10);
  EXPECT_EQ(hw->Text(29, 10, 3), "  5");
}

TEST_F(GetDeclaration, LabelMovesTheFieldAndTheCursorStaysAtAWideFieldsEnd) {
  std::string name = "Bob";
  SayGet(10, 4, "Name: ", name, FieldType::String, 5, 0);
  EXPECT_EQ(Last().SayCol, 10);
  EXPECT_EQ(Last().GetCol, 16);
  EXPECT_EQ(Last().EndCol, 20);
  EXPECT_EQ(hw->Text(10, 4, 11), "Name: Bob  ");

  screen::GotoXY(3, 3);
  std::string wide(30, 'x');
  SayGet(60, 5, "", wide, FieldType::String, 21, 0);  // ends at column 80
  EXPECT_EQ(Last().EndCol, 80);
  EXPECT_EQ(screen::WhereX(), 3) << "showing the field does not move the cursor, nor does SayGet";
  EXPECT_EQ(screen::WhereY(), 3);
}

TEST_F(GetDeclaration, AutomaticRangesByWidth) {
  uint8_t byte = 0;
  int8_t shortInt = 0;
  uint16_t word = 0;
  int16_t integer = 0;
  int32_t longInt = 0;
  struct Case {
    FieldType type;
    int width;
    int expectedWidth;
    bool hasRange;
    std::string low, high;
  } cases[] = {
      {FieldType::Byte, 0, 3, true, "0", "255"},
      {FieldType::Byte, 1, 1, false, "", ""},
      {FieldType::Byte, 2, 2, true, "0", "99"},
      {FieldType::Byte, 5, 5, true, "0", "255"},
      {FieldType::ShortInt, 0, 3, true, "-99", "127"},
      {FieldType::ShortInt, 2, 2, false, "", ""},
      {FieldType::ShortInt, 4, 4, true, "-128", "127"},
      {FieldType::Word, 0, 5, true, "0", "65535"},
      {FieldType::Word, 1, 1, false, "", ""},
      {FieldType::Word, 3, 3, true, "0", "999"},
      {FieldType::Integer, 0, 6, true, "-32768", "32767"},
      {FieldType::Integer, 4, 4, false, "", ""},
      {FieldType::Integer, 5, 5, true, "-9999", "32767"},
      {FieldType::LongInt, 0, 11, true, "-2147483648", "2147483647"},
      {FieldType::LongInt, 9, 9, false, "", ""},
      {FieldType::LongInt, 10, 10, true, "-999999999", "2147483647"},
  };
  for (const Case& c : cases) {
    GetValue value;
    switch (c.type) {
      case FieldType::Byte:
        value = &byte;
        break;
      case FieldType::ShortInt:
        value = &shortInt;
        break;
      case FieldType::Word:
        value = &word;
        break;
      case FieldType::Integer:
        value = &integer;
        break;
      default:
        value = &longInt;
        break;
    }
    SayGet(1, 2, "", value, c.type, c.width, 0);
    const GetEntry& g = Last();
    std::string what = "type " + std::to_string(int(c.type)) + " width " + std::to_string(c.width);
    EXPECT_EQ(g.Width, c.expectedWidth) << what;
    EXPECT_EQ(g.HasRange, c.hasRange) << what;
    if (c.hasRange) {
      EXPECT_EQ(g.RangeLow, c.low) << what;
      EXPECT_EQ(g.RangeHigh, c.high) << what;
    }
    ClearGets();
  }
}

TEST_F(GetDeclaration, WidthsAndTemplatesOfTheOtherTypes) {
  std::string empty, three = "abc", date = "01/02/95", time;
  double real = 0;
  bool flag = false;
  char c = 'q';
  SayGet(1, 1, "", three, FieldType::String, 0, 0);
  EXPECT_EQ(Last().Width, 3) << "width 0 takes the text's length";
  SayGet(1, 2, "", empty, FieldType::Password, 0, 0);
  EXPECT_EQ(Last().Width, 0);
  EXPECT_EQ(Last().EndCol, Last().GetCol - 1);
  SayGet(1, 3, "", real, FieldType::Real, 8, 2);
  EXPECT_EQ(Last().Template, "#####.##");
  SayGet(1, 4, "", real, FieldType::Real, 4, 0);
  EXPECT_EQ(Last().Template, "####");
  SayGet(1, 5, "", date, FieldType::Date, 3, 0);
  EXPECT_EQ(Last().Width, 8);
  EXPECT_EQ(Last().Template, "99/99/99");
  SayGet(1, 6, "", time, FieldType::Time, 5, 7);
  EXPECT_EQ(Last().Width, 5);
  EXPECT_EQ(Last().Template, "99:99");
  EXPECT_EQ(Last().Decimals, 0);
  SayGet(1, 7, "", time, FieldType::Time, 6, 0);
  EXPECT_EQ(Last().Width, 8);
  EXPECT_EQ(Last().Template, "99:99:99");
  SayGet(1, 8, "", flag, FieldType::Logical, 9, 0);
  EXPECT_EQ(Last().Width, 1);
  SayGet(1, 9, "", c, FieldType::Char, 9, 0);
  EXPECT_EQ(Last().Width, 1);

  SetCountry(3);
  SayGet(1, 10, "", date, FieldType::Date, 8, 0);
  EXPECT_EQ(Last().Template, "99-99-99");
  SetCountry(6);
  SayGet(1, 11, "", date, FieldType::Date, 8, 0);
  EXPECT_EQ(Last().Template, "99.99.99");
}

TEST_F(GetDeclaration, RangeIsClampedToWhatTheVariableHolds) {
  uint8_t byte = 0;
  int16_t integer = 0;
  int32_t longInt = 0;
  SayGet(1, 1, "", byte, FieldType::Byte, 3, 0);
  Range("-5", "300");
  EXPECT_EQ(Last().RangeLow, "0");
  EXPECT_EQ(Last().RangeHigh, "255");
  Range("300", "-5");  // only the low bound meets the minimum, the high bound the maximum
  EXPECT_EQ(Last().RangeLow, "300");
  EXPECT_EQ(Last().RangeHigh, "-5");

  SayGet(1, 2, "", integer, FieldType::Integer, 6, 0);
  Range("-5", "300");
  EXPECT_EQ(Last().RangeLow, "-5");
  EXPECT_EQ(Last().RangeHigh, "300");

  SayGet(1, 3, "", longInt, FieldType::LongInt, 11, 0);
  Range("-9999999999", "99999999999999999");
  EXPECT_EQ(Last().RangeLow, "-2,147,483,648");
  EXPECT_EQ(Last().RangeHigh, "2,147,483,647");
}

// The LongInt limits are written with thousands commas, which a decimal comma would read as
// 2.147: in every country a bound within them is kept, and a bound put in their place
// checks as the limit itself.
TEST_F(GetDeclaration, TheLongIntLimitsReadAsThemselvesInEveryCountry) {
  for (int country : {0, 3, 4, 5, 6, 7, 8}) {
    SCOPED_TRACE(country);
    SetCountry(country);
    int32_t n = 0;
    SayGet(1, 1, "", n, FieldType::LongInt, 11, 0);
    Range("0", "255");
    EXPECT_EQ(Last().RangeHigh, "255");
    Range("-3", "2147483647");
    EXPECT_EQ(Last().RangeLow, "-3");
    EXPECT_EQ(Last().RangeHigh, "2147483647");
    Range("-99999999999", "99999999999");
    ASSERT_EQ(Last().RangeHigh, "2,147,483,647");
    for (const char* inside : {"2000000000", "2147483647", "-2147483648", "3", "0"})
      EXPECT_TRUE(InRange(Last(), inside)) << inside;
    ClearGets();
  }
}

TEST_F(GetDeclaration, RangeWhereItDoesNotApply) {
  Range("1", "2");  // no GET at all: nothing to change, nothing to fail
  bool flag = true;
  char c = 'x';
  std::string secret = "pw";
  for (GetValue v : {GetValue(&flag), GetValue(&c), GetValue(&secret)}) {
    FieldType type = std::holds_alternative<bool*>(v)   ? FieldType::Logical
                     : std::holds_alternative<char*>(v) ? FieldType::Char
                                                        : FieldType::Password;
    SayGet(1, 1, "", v, type, 2, 0);
    Range("1", "2");
    EXPECT_FALSE(Last().HasRange) << int(type);
    EXPECT_EQ(Last().RangeLow, "");
  }
  std::string text;
  SayGet(1, 2, "", text, FieldType::String, 4, 0);
  Range("ABCDEFGHIJKLMNOPQ", "z");
  EXPECT_TRUE(Last().HasRange);
  EXPECT_EQ(Last().RangeLow, "ABCDEFGHIJKLMN") << "cut to 14 characters";
}

TEST_F(GetDeclaration, OneHundredTwentyEightGetsAndNoMore) {
  std::string text = "t";
  for (int i = 1; i <= kMaxGets; ++i) SayGet(1, 1, "", text, FieldType::String, 1, 0);
  EXPECT_EQ(Table().Count, 128);
  EXPECT_EQ(Last().Ordinal, 128);
  screen::SetColors(4, 15, 0, 7);
  SayGet(30, 12, "Label", text, FieldType::String, 1, 0);
  EXPECT_EQ(Table().Count, 128) << "the 129th GET is not declared";
  EXPECT_EQ(hw->Text(30, 12, 13), "Too many GETs");
  EXPECT_EQ(hw->At(30, 12).Attr, 0x74);
}

TEST_F(GetDeclaration, NestingLimitIsReportedOnTheScreen) {
  std::string text = "t";
  Forms().GetLevel = kMaxGetLevels + 1;
  SayGet(5, 7, "", text, FieldType::String, 1, 0);
  EXPECT_EQ(hw->Text(5, 7, 29), "SayGet nesting limit exceeded");
  ClearGets();  // nothing to clear above the last level
  Forms().GetLevel = 1;
  EXPECT_EQ(Table().Count, 0);
}

TEST_F(GetDeclaration, RefusedTypesAreFatal220) {
  MemoRef memo;
  std::string text;
  int32_t number = 0;
  struct Case {
    std::function<void()> declare;
    std::string message;
  } cases[] = {
      {[&] { SayGet(1, 1, "", memo, FieldType::Memo, 4, 0); },
       "Memo unit not linked into program. [SayGet]"},
      {[&] { SayGet(1, 1, "", text, FieldType::Undefined, 4, 0); },
       "\"_UNDEFINED\" field type specified [SayGet]"},
      {[&] { SayGet(1, 1, "", text, 15, 4, 0); }, "\"_UNDEFINED\" field type specified [SayGet]"},
      {[&] { SayGet(1, 1, "", number, FieldType::String, 4, 0); },
       "Variable does not fit field type 7 [SayGet]"},
      {[&] { SayGet(1, 1, "", text, FieldType::Integer, 4, 0); },
       "Variable does not fit field type 9 [SayGet]"},
      {[&] { SayGet(1, 1, "", GetValue(static_cast<double*>(nullptr)), FieldType::Real, 4, 0); },
       "Variable does not fit field type 6 [SayGet]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExitCodeOf(c.declare), 220) << c.message;
    EXPECT_EQ(hw->RowText(4).substr(0, c.message.size()), c.message);
    errors::Errors().LastErrorCode = 0;
  }
  errors::Errors().ErrorsFatal = false;
  SayGet(1, 1, "", memo, FieldType::Memo, 4, 0);
  EXPECT_EQ(errors::Errors().LastErrorCode, 220);
  EXPECT_EQ(Table().Count, 0) << "a refused GET is not declared";
}

TEST_F(GetDeclaration, ClearGetsEmptiesTheLevelAndHelpGet) {
  std::string text = "abc";
  SayGet(1, 1, "", text, FieldType::String, 3, 0);
  SayGet(1, 2, "", text, FieldType::String, 3, 0);
  platform::Help().Get = 2;
  ClearGets();
  EXPECT_EQ(Table().Count, 0);
  EXPECT_EQ(LastGet(), nullptr);
  EXPECT_EQ(platform::Help().Get, 0);
  EXPECT_EQ(hw->Text(1, 1, 3), "abc") << "the screen keeps what was shown";
  SayGet(1, 3, "", text, FieldType::String, 3, 0);
  EXPECT_EQ(Last().Ordinal, 1);
}

TEST_F(GetDeclaration, ValidAndHintProcedures) {
  static int calls = 0;
  FormProc proc = [] { ++calls; };
  SetValidProc(proc);  // no GET: nothing happens
  SetHintProc(proc);
  EXPECT_EQ(Forms().HintProc, proc);
  std::string text;
  SayGet(1, 1, "", text, FieldType::String, 3, 0);
  EXPECT_EQ(Last().ValidProc, nullptr);
  SetValidProc(proc);
  EXPECT_EQ(Last().ValidProc, proc);
  SetHintProc(nullptr);
  EXPECT_EQ(Forms().HintProc, nullptr);
  EXPECT_EQ(calls, 0) << "declaring never runs a procedure";
}

TEST_F(GetDeclaration, PictureFunctionsAndTemplates) {
  struct Case {
    std::string picture;
    uint8_t function;
    std::string templ;
    int endCol;  // the field starts at 11 with width 5
    bool required;
  } cases[] = {
      {"@!", '!', "!!!!!", 15, false},
      {"@K", 'K', "", 15, false},
      {"@k", 'k', "", 15, false},  // told apart in either case: builds no template
      {"@a", 'a', "aaaaa", 15, false},
      {"@N", 'N', "NNNNN", 15, false},
      {"@r", 'r', "", 15, true},
      {"@R 999", 'R', "999", 13, true},
      {"@! AA-99", '!', "AA-99", 15, false},
      {"999-99", kNoFunction, "999-99", 16, false},
      {"@M Yes;No   ", 'M', "Yes;No;", 15, false},
      {"@m On;Off", 'M', "On;Off;", 15, false},
      {"@", kNoFunction, "", 15, false},
  };
  for (const Case& c : cases) {
    std::string text;
    SayGet(11, 2, "", text, FieldType::String, 5, 0);
    Picture(c.picture);
    const GetEntry& g = Last();
    EXPECT_EQ(g.FunctionChar, c.function) << c.picture;
    EXPECT_EQ(g.Template, c.templ) << c.picture;
    EXPECT_EQ(g.EndCol, c.endCol) << c.picture;
    EXPECT_EQ(g.Required, c.required) << c.picture;
    EXPECT_EQ(g.Width, 5) << c.picture;
    ClearGets();
  }
  Picture("@!");  // no GET: nothing happens
}

TEST_F(GetDeclaration, PictureKeepsTheFixedTemplatesOfDateTimeAndReal) {
  std::string date = "01/02/95", time = "12:30";
  double real = 0;
  SayGet(1, 1, "", date, FieldType::Date, 8, 0);
  Picture("@!");
  EXPECT_EQ(Last().Template, "99/99/99");
  EXPECT_EQ(Last().FunctionChar, kNoFunction);
  SayGet(1, 2, "", time, FieldType::Time, 5, 0);
  Picture("h");
  EXPECT_EQ(Last().Decimals, 1) << "hours and minutes";
  EXPECT_EQ(Last().Template, "99:99");
  SayGet(1, 3, "Amount ", real, FieldType::Real, 6, 1);
  EXPECT_EQ(hw->Text(8, 3, 6), "   0.0");
  Picture("@z");
  EXPECT_EQ(Last().FunctionChar, 'Z');
  EXPECT_EQ(Last().Template, "####.#");
  EXPECT_EQ(hw->Text(8, 3, 6), "      ") << "a zero disappears at once";
}

}  // namespace
