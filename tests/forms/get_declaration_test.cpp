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
  // The requires-expression is only compiled, not run, so the position, width and String type in
  // it play no part. A type passes when a non-const reference to it converts to what SayGet takes
  // as its variable.
  forms::SayGet(1, 1, "", v, forms::FieldType::String, 1, 0);
};
// Binding is only the compile-time half of the check: MemoRef passes here, yet declaring one as a
// Memo field is refused at run time with error 220.
static_assert(Bindable<std::string> && Bindable<int8_t> && Bindable<bool> &&
              Bindable<forms::MemoRef>);
// These near misses must fail to compile rather than convert quietly. A field writes back through
// the variable it is bound to, so a read-only string, or an integer of another width or sign, will
// not do.
static_assert(!Bindable<float> && !Bindable<int64_t> && !Bindable<const std::string> &&
              !Bindable<std::string_view> && !Bindable<unsigned>);

// Templates and separators depend on the country, so it goes back to 0 before each test here, and
// a test may change it without restoring it.
class GetDeclaration : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    forms::SetCountry(0);
  }
  // Dereferenced unchecked: GetLevel must stand on a level that has a table. The nesting-limit
  // test therefore puts the level back to 1 before it calls this.
  static forms::GetTable& Table() { return *forms::CurrentTable(); }
  // LastGet is null while the current level has no GET, so this needs a successful SayGet since
  // the last ClearGets.
  static forms::GetEntry& Last() { return *forms::LastGet(); }
};

TEST_F(GetDeclaration, LongIntOfWidthThreeAtColumn29) {
  int32_t n = 5;
  // The field type may also be given as its plain number; 11 is taken as LongInt here.
  forms::SayGet(29, 10, "", n, 11, 3, 0);
  const forms::GetEntry& g = Last();
  EXPECT_EQ(g.Width, 3);
  EXPECT_FALSE(g.HasRange) << "a LongInt narrower than 10 gets no automatic range";
  EXPECT_EQ(g.GetCol, 29);
  // EndCol is the last column of the field, not the one after it: 29 + 3 - 1 = 31.
  EXPECT_EQ(g.EndCol, 31);
  EXPECT_EQ(g.Ordinal, 1);
  EXPECT_EQ(g.FunctionChar, forms::kNoFunction);
  // The cursor goes two columns past the end, 31 + 2 = 33, which leaves one blank column before
  // whatever is written next.
  EXPECT_EQ(screen::WhereX(), 33);
  EXPECT_EQ(screen::WhereY(), 10);
  EXPECT_EQ(hw->Text(29, 10, 3), "  5");
}

TEST_F(GetDeclaration, LabelMovesTheFieldAndTheCursorStaysAtAWideFieldsEnd) {
  std::string name = "Bob";
  forms::SayGet(10, 4, "Name: ", name, forms::FieldType::String, 5, 0);
  EXPECT_EQ(Last().SayCol, 10);
  // The six characters of the label push the field right: 10 + 6 = 16, and a width of 5 then ends
  // at 16 + 5 - 1 = 20.
  EXPECT_EQ(Last().GetCol, 16);
  EXPECT_EQ(Last().EndCol, 20);
  EXPECT_EQ(hw->Text(10, 4, 11), "Name: Bob  ");

  // Puts the cursor at a known place first, because the GET above has already moved it. The next
  // field ends at 60 + 21 - 1 = 80, which leaves no room to its right.
  screen::GotoXY(3, 3);
  std::string wide(30, 'x');
  forms::SayGet(60, 5, "", wide, forms::FieldType::String, 21, 0);  // ends at column 80
  EXPECT_EQ(Last().EndCol, 80);
  EXPECT_EQ(screen::WhereX(), 3) << "showing the field does not move the cursor, nor does SayGet";
  EXPECT_EQ(screen::WhereY(), 3);
}

// Width 0 picks the type's default width. The high bound is the smaller of the type's maximum and
// as many nines as the width holds; the low bound of a signed type has one nine fewer, for the
// minus sign. Integer of width 5 gives -9999, while 99999 is cut to 32767. Below a width that
// depends on the type there is no automatic range.
TEST_F(GetDeclaration, AutomaticRangesByWidth) {
  uint8_t byte = 0;
  int8_t shortInt = 0;
  uint16_t word = 0;
  int16_t integer = 0;
  int32_t longInt = 0;
  struct Case {
    forms::FieldType type;
    int width;
    int expectedWidth;
    bool hasRange;
    std::string low, high;
  } cases[] = {
      {forms::FieldType::Byte, 0, 3, true, "0", "255"},
      {forms::FieldType::Byte, 1, 1, false, "", ""},
      {forms::FieldType::Byte, 2, 2, true, "0", "99"},
      {forms::FieldType::Byte, 5, 5, true, "0", "255"},
      {forms::FieldType::ShortInt, 0, 3, true, "-99", "127"},
      {forms::FieldType::ShortInt, 2, 2, false, "", ""},
      {forms::FieldType::ShortInt, 4, 4, true, "-128", "127"},
      {forms::FieldType::Word, 0, 5, true, "0", "65535"},
      {forms::FieldType::Word, 1, 1, false, "", ""},
      {forms::FieldType::Word, 3, 3, true, "0", "999"},
      {forms::FieldType::Integer, 0, 6, true, "-32768", "32767"},
      {forms::FieldType::Integer, 4, 4, false, "", ""},
      {forms::FieldType::Integer, 5, 5, true, "-9999", "32767"},
      {forms::FieldType::LongInt, 0, 11, true, "-2147483648", "2147483647"},
      {forms::FieldType::LongInt, 9, 9, false, "", ""},
      {forms::FieldType::LongInt, 10, 10, true, "-999999999", "2147483647"},
  };
  for (const Case& c : cases) {
    // The pointer put in here must match c.type, or SayGet refuses the declaration as a variable
    // that does not fit. The default branch serves LongInt.
    forms::GetValue value;
    switch (c.type) {
      case forms::FieldType::Byte:
        value = &byte;
        break;
      case forms::FieldType::ShortInt:
        value = &shortInt;
        break;
      case forms::FieldType::Word:
        value = &word;
        break;
      case forms::FieldType::Integer:
        value = &integer;
        break;
      default:
        value = &longInt;
        break;
    }
    forms::SayGet(1, 2, "", value, c.type, c.width, 0);
    const forms::GetEntry& g = Last();
    std::string what = "type " + std::to_string(int(c.type)) + " width " + std::to_string(c.width);
    EXPECT_EQ(g.Width, c.expectedWidth) << what;
    EXPECT_EQ(g.HasRange, c.hasRange) << what;
    if (c.hasRange) {
      EXPECT_EQ(g.RangeLow, c.low) << what;
      EXPECT_EQ(g.RangeHigh, c.high) << what;
    }
    // g refers into the table, so the clearing has to come after the last check on it.
    forms::ClearGets();
  }
}

TEST_F(GetDeclaration, WidthsAndTemplatesOfTheOtherTypes) {
  std::string empty, three = "abc", date = "01/02/95", time;
  double real = 0;
  bool flag = false;
  char c = 'q';
  forms::SayGet(1, 1, "", three, forms::FieldType::String, 0, 0);
  EXPECT_EQ(Last().Width, 3) << "width 0 takes the text's length";
  // An empty text with width 0 gives a field of no columns, so EndCol falls one before GetCol: 1 +
  // 0 - 1 = 0.
  forms::SayGet(1, 2, "", empty, forms::FieldType::Password, 0, 0);
  EXPECT_EQ(Last().Width, 0);
  EXPECT_EQ(Last().EndCol, Last().GetCol - 1);
  // The template spends one place on the point: 8 - 2 - 1 = 5 digits before it and 2 after.
  // Without decimals there is no point, and all 4 places are digits.
  forms::SayGet(1, 3, "", real, forms::FieldType::Real, 8, 2);
  EXPECT_EQ(Last().Template, "#####.##");
  forms::SayGet(1, 4, "", real, forms::FieldType::Real, 4, 0);
  EXPECT_EQ(Last().Template, "####");
  // A Date is 8 wide whatever width is asked for, here 3.
  forms::SayGet(1, 5, "", date, forms::FieldType::Date, 3, 0);
  EXPECT_EQ(Last().Width, 8);
  EXPECT_EQ(Last().Template, "99/99/99");
  // Width 5 means hours and minutes, while 6 is raised to 8 to make room for seconds. The 7 passed
  // as decimals is dropped to 0.
  forms::SayGet(1, 6, "", time, forms::FieldType::Time, 5, 7);
  EXPECT_EQ(Last().Width, 5);
  EXPECT_EQ(Last().Template, "99:99");
  EXPECT_EQ(Last().Decimals, 0);
  forms::SayGet(1, 7, "", time, forms::FieldType::Time, 6, 0);
  EXPECT_EQ(Last().Width, 8);
  EXPECT_EQ(Last().Template, "99:99:99");
  forms::SayGet(1, 8, "", flag, forms::FieldType::Logical, 9, 0);
  EXPECT_EQ(Last().Width, 1);
  forms::SayGet(1, 9, "", c, forms::FieldType::Char, 9, 0);
  EXPECT_EQ(Last().Width, 1);

  // The date separator comes from the country in force at the declaration, so SetCountry has to
  // precede SayGet.
  forms::SetCountry(3);
  forms::SayGet(1, 10, "", date, forms::FieldType::Date, 8, 0);
  EXPECT_EQ(Last().Template, "99-99-99");
  forms::SetCountry(6);
  forms::SayGet(1, 11, "", date, forms::FieldType::Date, 8, 0);
  EXPECT_EQ(Last().Template, "99.99.99");
}

TEST_F(GetDeclaration, RangeIsClampedToWhatTheVariableHolds) {
  uint8_t byte = 0;
  int16_t integer = 0;
  int32_t longInt = 0;
  forms::SayGet(1, 1, "", byte, forms::FieldType::Byte, 3, 0);
  // Both bounds lie outside a Byte: -5 is below 0 and 300 is above 255, so the type's own limits
  // replace them.
  forms::Range("-5", "300");
  EXPECT_EQ(Last().RangeLow, "0");
  EXPECT_EQ(Last().RangeHigh, "255");
  forms::Range("300", "-5");  // only the low bound meets the minimum, the high bound the maximum
  EXPECT_EQ(Last().RangeLow, "300");
  EXPECT_EQ(Last().RangeHigh, "-5");

  forms::SayGet(1, 2, "", integer, forms::FieldType::Integer, 6, 0);
  forms::Range("-5", "300");
  EXPECT_EQ(Last().RangeLow, "-5");
  EXPECT_EQ(Last().RangeHigh, "300");

  forms::SayGet(1, 3, "", longInt, forms::FieldType::LongInt, 11, 0);
  // Both bounds are beyond 32 bits. The limit put in their place is a text with thousands commas,
  // whereas a bound that fits is kept as it was written.
  forms::Range("-9999999999", "99999999999999999");
  EXPECT_EQ(Last().RangeLow, "-2,147,483,648");
  EXPECT_EQ(Last().RangeHigh, "2,147,483,647");
}

// The LongInt limits are written with thousands commas, which a decimal comma would read as
// 2.147: in every country a bound within them is kept, and a bound put in their place
// checks as the limit itself.
TEST_F(GetDeclaration, TheLongIntLimitsReadAsThemselvesInEveryCountry) {
  for (int country : {0, 3, 4, 5, 6, 7, 8}) {
    SCOPED_TRACE(country);
    forms::SetCountry(country);
    int32_t n = 0;
    forms::SayGet(1, 1, "", n, forms::FieldType::LongInt, 11, 0);
    forms::Range("0", "255");
    EXPECT_EQ(Last().RangeHigh, "255");
    forms::Range("-3", "2147483647");
    EXPECT_EQ(Last().RangeLow, "-3");
    EXPECT_EQ(Last().RangeHigh, "2147483647");
    forms::Range("-99999999999", "99999999999");
    // An ASSERT, because the loop below proves something only when the comma-written limit is
    // really in place. Were it read as 2.147, a value such as 3 or 2000000000 would be out of
    // range.
    ASSERT_EQ(Last().RangeHigh, "2,147,483,647");
    for (const char* inside : {"2000000000", "2147483647", "-2147483648", "3", "0"})
      EXPECT_TRUE(forms::InRange(Last(), inside)) << inside;
    forms::ClearGets();
  }
}

TEST_F(GetDeclaration, RangeWhereItDoesNotApply) {
  forms::Range("1", "2");  // no GET at all: nothing to change, nothing to fail
  bool flag = true;
  char c = 'x';
  std::string secret = "pw";
  for (forms::GetValue v :
       {forms::GetValue(&flag), forms::GetValue(&c), forms::GetValue(&secret)}) {
    // The field type is derived from the pointer the variant holds, so that the two fit; the
    // string pointer is declared as a Password, since a String does take a range.
    forms::FieldType type = std::holds_alternative<bool*>(v)   ? forms::FieldType::Logical
                            : std::holds_alternative<char*>(v) ? forms::FieldType::Char
                                                               : forms::FieldType::Password;
    forms::SayGet(1, 1, "", v, type, 2, 0);
    forms::Range("1", "2");
    EXPECT_FALSE(Last().HasRange) << int(type);
    EXPECT_EQ(Last().RangeLow, "");
  }
  std::string text;
  forms::SayGet(1, 2, "", text, forms::FieldType::String, 4, 0);
  forms::Range("ABCDEFGHIJKLMNOPQ", "z");
  EXPECT_TRUE(Last().HasRange);
  EXPECT_EQ(Last().RangeLow, "ABCDEFGHIJKLMN") << "cut to 14 characters";
}

TEST_F(GetDeclaration, OneHundredTwentyEightGetsAndNoMore) {
  std::string text = "t";
  for (int i = 1; i <= forms::kMaxGets; ++i)
    forms::SayGet(1, 1, "", text, forms::FieldType::String, 1, 0);
  EXPECT_EQ(Table().Count, 128);
  EXPECT_EQ(Last().Ordinal, 128);
  // The attribute expected below, 0x74, is foreground 4 on background 7: the background 15 keeps
  // only its low three bits.
  screen::SetColors(4, 15, 0, 7);
  forms::SayGet(30, 12, "Label", text, forms::FieldType::String, 1, 0);
  EXPECT_EQ(Table().Count, 128) << "the 129th GET is not declared";
  // The message takes the place of the label, at the position the refused GET asked for.
  EXPECT_EQ(hw->Text(30, 12, 13), "Too many GETs");
  EXPECT_EQ(hw->At(30, 12).Attr, 0x74);
}

TEST_F(GetDeclaration, NestingLimitIsReportedOnTheScreen) {
  std::string text = "t";
  // Set by hand, because PushGetLevel refuses to go past the last level. SayGet then reports on
  // the screen and declares nothing.
  forms::Forms().GetLevel = forms::kMaxGetLevels + 1;
  forms::SayGet(5, 7, "", text, forms::FieldType::String, 1, 0);
  EXPECT_EQ(hw->Text(5, 7, 29), "SayGet nesting limit exceeded");
  forms::ClearGets();  // nothing to clear above the last level
  // Back to level 1 before Table() is used; its count of 0 shows that the refused GET did not land
  // there either.
  forms::Forms().GetLevel = 1;
  EXPECT_EQ(Table().Count, 0);
}

TEST_F(GetDeclaration, RefusedTypesAreFatal220) {
  forms::MemoRef memo;
  std::string text;
  int32_t number = 0;
  // Each declaration is wrapped in a function, because with fatal errors on it ends the program
  // and ExitCodeOf has to run it to catch the exit code.
  struct Case {
    std::function<void()> declare;
    std::string message;
  } cases[] = {
      {[&] { forms::SayGet(1, 1, "", memo, forms::FieldType::Memo, 4, 0); },
       "Memo unit not linked into program. [SayGet]"},
      {[&] { forms::SayGet(1, 1, "", text, forms::FieldType::Undefined, 4, 0); },
       "\"_UNDEFINED\" field type specified [SayGet]"},
      {[&] { forms::SayGet(1, 1, "", text, 15, 4, 0); },
       "\"_UNDEFINED\" field type specified [SayGet]"},
      {[&] { forms::SayGet(1, 1, "", number, forms::FieldType::String, 4, 0); },
       "Variable does not fit field type 7 [SayGet]"},
      {[&] { forms::SayGet(1, 1, "", text, forms::FieldType::Integer, 4, 0); },
       "Variable does not fit field type 9 [SayGet]"},
      {[&] {
         // The variant holds the right alternative for a Real, but the pointer is null, and that
         // is reported like a variable of the wrong type.
         forms::SayGet(1, 1, "", forms::GetValue(static_cast<double*>(nullptr)),
                       forms::FieldType::Real, 4, 0);
       },
       "Variable does not fit field type 6 [SayGet]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExitCodeOf(c.declare), 220) << c.message;
    EXPECT_EQ(hw->RowText(4).substr(0, c.message.size()), c.message);
    // Forgets the error so that the next case starts without one.
    errors::Errors().LastErrorCode = 0;
  }
  // With fatal errors off SayGet returns to its caller, so the recorded code and the empty table
  // can be looked at directly.
  errors::Errors().ErrorsFatal = false;
  forms::SayGet(1, 1, "", memo, forms::FieldType::Memo, 4, 0);
  EXPECT_EQ(errors::Errors().LastErrorCode, 220);
  EXPECT_EQ(Table().Count, 0) << "a refused GET is not declared";
}

TEST_F(GetDeclaration, ClearGetsEmptiesTheLevelAndHelpGet) {
  std::string text = "abc";
  forms::SayGet(1, 1, "", text, forms::FieldType::String, 3, 0);
  forms::SayGet(1, 2, "", text, forms::FieldType::String, 3, 0);
  // Any value other than 0 would do; it shows that ClearGets resets the help's GET number along
  // with the table.
  platform::Help().Get = 2;
  forms::ClearGets();
  EXPECT_EQ(Table().Count, 0);
  EXPECT_EQ(forms::LastGet(), nullptr);
  EXPECT_EQ(platform::Help().Get, 0);
  EXPECT_EQ(hw->Text(1, 1, 3), "abc") << "the screen keeps what was shown";
  forms::SayGet(1, 3, "", text, forms::FieldType::String, 3, 0);
  EXPECT_EQ(Last().Ordinal, 1);
}

TEST_F(GetDeclaration, ValidAndHintProcedures) {
  // Static, because the lambda can capture nothing if it is to become a plain procedure pointer.
  static int calls = 0;
  forms::FormProc proc = [] { ++calls; };
  forms::SetValidProc(proc);  // no GET: nothing happens
  // The hint procedure belongs to the forms state and not to a GET, so it is stored even though
  // none is declared. The valid procedure needs a GET to attach to.
  forms::SetHintProc(proc);
  EXPECT_EQ(forms::Forms().HintProc, proc);
  std::string text;
  forms::SayGet(1, 1, "", text, forms::FieldType::String, 3, 0);
  EXPECT_EQ(Last().ValidProc, nullptr);
  forms::SetValidProc(proc);
  EXPECT_EQ(Last().ValidProc, proc);
  forms::SetHintProc(nullptr);
  EXPECT_EQ(forms::Forms().HintProc, nullptr);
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
      {"999-99", forms::kNoFunction, "999-99", 16, false},
      {"@M Yes;No   ", 'M', "Yes;No;", 15, false},
      {"@m On;Off", 'M', "On;Off;", 15, false},
      {"@", forms::kNoFunction, "", 15, false},
  };
  for (const Case& c : cases) {
    std::string text;
    forms::SayGet(11, 2, "", text, forms::FieldType::String, 5, 0);
    forms::Picture(c.picture);
    const forms::GetEntry& g = Last();
    EXPECT_EQ(g.FunctionChar, c.function) << c.picture;
    EXPECT_EQ(g.Template, c.templ) << c.picture;
    // The end follows the template when there is one: "999" ends at 11 + 3 - 1 = 13 and "999-99"
    // at 16. An @M list sits in Template too but is no mask, so the seven characters of "Yes;No;"
    // leave the end at 15.
    EXPECT_EQ(g.EndCol, c.endCol) << c.picture;
    EXPECT_EQ(g.Required, c.required) << c.picture;
    // Width stays as declared even when the template is shorter or longer than the field.
    EXPECT_EQ(g.Width, 5) << c.picture;
    forms::ClearGets();
  }
  forms::Picture("@!");  // no GET: nothing happens
}

TEST_F(GetDeclaration, PictureKeepsTheFixedTemplatesOfDateTimeAndReal) {
  std::string date = "01/02/95", time = "12:30";
  double real = 0;
  forms::SayGet(1, 1, "", date, forms::FieldType::Date, 8, 0);
  forms::Picture("@!");
  EXPECT_EQ(Last().Template, "99/99/99");
  EXPECT_EQ(Last().FunctionChar, forms::kNoFunction);
  forms::SayGet(1, 2, "", time, forms::FieldType::Time, 5, 0);
  // On a Time this picture sets Decimals to 1 and leaves the template as it was.
  forms::Picture("h");
  EXPECT_EQ(Last().Decimals, 1) << "hours and minutes";
  EXPECT_EQ(Last().Template, "99:99");
  forms::SayGet(1, 3, "Amount ", real, forms::FieldType::Real, 6, 1);
  EXPECT_EQ(hw->Text(8, 3, 6), "   0.0");
  // On a Real the lower-case z is stored as 'Z', and Picture draws the field again, so the "
  // 0.0" shown by SayGet turns to blanks.
  forms::Picture("@z");
  EXPECT_EQ(Last().FunctionChar, 'Z');
  EXPECT_EQ(Last().Template, "####.#");
  EXPECT_EQ(hw->Text(8, 3, 6), "      ") << "a zero disappears at once";
}

}  // namespace
