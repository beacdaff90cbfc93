// How GETs show their values, how the edit buffer is loaded, and how it is stored back.
#include <gtest/gtest.h>

#include <string>

#include "forms/country.h"
#include "forms/field_display.h"
#include "forms/formatting.h"
#include "forms/forms_state.h"
#include "forms/get_table.h"
#include "forms/picture.h"
#include "screen/colors.h"
#include "screen/screen_state.h"
#include "test_support.h"

namespace {

class GetDisplay : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    forms::SetCountry(0);
    // An attribute holds the background in its high digit and the foreground in its low one: 7 on
    // 1 is 0x17, 0 on 3 is 0x30.
    screen::SetColors(7, 1, 0, 3);  // normal 0x17, enhanced 0x30
  }
  // Declares a GET at column 11 of row 2 with a picture (none when empty).
  template <typename T>
  forms::GetEntry& Declare(T& value, forms::FieldType type, int width, int decimals = 0,
                           const std::string& picture = "") {
    // Nothing is cleared between calls, so each one adds a GET over the same cells and the screen
    // shows the latest. Earlier references are still used after later calls, which relies on the
    // table not moving its entries.
    forms::SayGet(11, 2, "", value, type, width, decimals);
    // Picture works on the last GET declared, so it has to follow its SayGet directly.
    if (!picture.empty()) forms::Picture(picture);
    return *forms::LastGet();
  }
  // Stores `text` into the last GET's variable as leaving the field does.
  static void Store(const std::string& text) {
    // BufferToField reads the text from the shared EditBuffer, so that must be filled first. The
    // text goes straight to the variable, with no key handling in between.
    forms::Forms().EditBuffer = text;
    forms::BufferToField(*forms::LastGet());
  }
};

TEST_F(GetDisplay, NumbersAlignRightAndOverflowAsAsterisks) {
  int8_t shortInt = -5;
  int32_t longInt = 123;
  uint16_t word = 65535;
  int16_t integer = -32768;
  double real = 3.14159;
  double wide = 12345.6;
  // The entries hold references to GETs bound to the locals above, and DisplayText reads those
  // variables only in the loop below. A value too long for its width becomes all asterisks:
  // 12345.6 with two decimals needs 8 characters and has 6.
  struct Case {
    forms::GetEntry& g;
    std::string text;
  } cases[] = {
      {Declare(shortInt, forms::FieldType::ShortInt, 3), " -5"},
      {Declare(longInt, forms::FieldType::LongInt, 2), "**"},
      {Declare(word, forms::FieldType::Word, 0), "65535"},
      {Declare(integer, forms::FieldType::Integer, 4), "****"},
      {Declare(real, forms::FieldType::Real, 7, 2), "   3.14"},
      {Declare(wide, forms::FieldType::Real, 6, 2), "******"},
  };
  for (const Case& c : cases) EXPECT_EQ(forms::DisplayText(c.g), c.text) << c.text;
}

TEST_F(GetDisplay, ShowGetDrawsLabelAndValueInTheDeclaredColours) {
  int8_t n = -5;
  forms::SayGet(20, 6, "Level ", n, forms::FieldType::ShortInt, 3, 0);
  screen::SetColors(14, 4, 15, 2);  // later colours do not change a declared GET
  // The label fills columns 20 to 25 and the value 26 to 28. Column 29 lies just past the field
  // and must keep its old attribute, 0x07.
  struct Expect {
    int col;
    char c;
    uint8_t attr;
  } declared[] = {{20, 'L', 0x17}, {25, ' ', 0x17}, {26, ' ', 0x17},
                  {27, '-', 0x17}, {28, '5', 0x17}, {29, ' ', 0x07}};
  for (const Expect& e : declared) {
    EXPECT_EQ(hw->At(e.col, 6).Char, e.c) << "column " << e.col;
    EXPECT_EQ(hw->At(e.col, 6).Attr, e.attr) << "column " << e.col << " " << Hex(e.attr);
  }
  // With true the value is drawn in the enhanced colour noted at the declaration, 0x30; the later
  // SetColors would have given 0x2F.
  forms::ShowGet(1, true);
  EXPECT_EQ(hw->At(20, 6).Attr, 0x17) << "the label is not redrawn while a form runs";
  for (int col = 26; col <= 28; ++col) EXPECT_EQ(hw->At(col, 6).Attr, 0x30) << col;
  EXPECT_EQ(hw->Text(26, 6, 3), " -5");
  forms::ShowGet(2, true);  // no such GET: nothing happens
  forms::ShowGet(0, false);
}

TEST_F(GetDisplay, TextsPasswordsMemosAndLogicals) {
  std::string secret = "abc", date = "12 31", list = "No", blanks = "  ";
  bool yes = true, no = false;
  char c = 'z';
  // A literal in the template replaces the character at its own position: in "12 31" the blank
  // becomes the first slash, and the second follows the text, giving "12/31/  ". A password shows
  // asterisks for its characters but leaves blanks as blanks.
  struct Case {
    forms::GetEntry& g;
    std::string text;
  } cases[] = {
      {Declare(secret, forms::FieldType::Password, 6), "***   "},
      {Declare(blanks, forms::FieldType::Password, 4), "    "},
      {Declare(date, forms::FieldType::String, 8, 0, "99/99/99"), "12/31/  "},
      {Declare(list, forms::FieldType::String, 3, 0, "@M Yes;No"),
       "No "},  // a list has no literals
      {Declare(yes, forms::FieldType::Logical, 1), "Y"},
      {Declare(no, forms::FieldType::Logical, 1), "N"},
      {Declare(c, forms::FieldType::Char, 1), "z"},
  };
  for (const Case& k : cases) EXPECT_EQ(forms::DisplayText(k.g), k.text) << k.text;

  // The letter for true is looked up in the country in force, so the same variable shows
  // differently after SetCountry.
  forms::SetCountry(5);
  EXPECT_EQ(forms::DisplayText(Declare(yes, forms::FieldType::Logical, 1)), "J");
  forms::SetCountry(8);
  EXPECT_EQ(forms::DisplayText(Declare(yes, forms::FieldType::Logical, 1)), "\x84");

  forms::MemoRef none, some{7};
  // Built by hand, because SayGet refuses a Memo field. An unset reference shows in lower case and
  // a set one in capitals.
  forms::GetEntry memo;
  memo.Type = forms::FieldType::Memo;
  memo.Width = 4;
  memo.Value = &none;
  EXPECT_EQ(forms::DisplayText(memo), "memo");
  memo.Value = &some;
  EXPECT_EQ(forms::DisplayText(memo), "MEMO");
}

TEST_F(GetDisplay, ZeroWithZShowsBlanks) {
  uint8_t zero = 0, five = 5;
  double realZero = 0;
  EXPECT_EQ(forms::DisplayText(Declare(zero, forms::FieldType::Byte, 3, 0, "@Z")), "   ");
  EXPECT_EQ(hw->Text(11, 2, 3), "   ") << "shown again at once";
  EXPECT_EQ(forms::DisplayText(Declare(zero, forms::FieldType::Byte, 3, 0, "@z")), "  0")
      << "lower-case z acts only on a Real";
  EXPECT_EQ(forms::DisplayText(Declare(five, forms::FieldType::Byte, 3, 0, "@Z")), "  5");
  forms::GetEntry& real = Declare(realZero, forms::FieldType::Real, 6, 2, "@z");
  EXPECT_EQ(forms::DisplayText(real), "      ");
  forms::FieldToBuffer(real);
  EXPECT_EQ(forms::Forms().EditBuffer, "      ") << "the blanks go into the edit buffer too";
}

TEST_F(GetDisplay, FieldToBufferLoadsTheTextAndShowsItInTheEditingColour) {
  std::string secret = "abc";
  forms::GetEntry& pw = Declare(secret, forms::FieldType::Password, 6);
  // The text is padded to the field's width, so three characters become six in the buffer, while
  // the screen gets the masked form.
  forms::FieldToBuffer(pw);
  EXPECT_EQ(forms::Forms().EditBuffer, "abc   ") << "the buffer keeps a password in clear";
  EXPECT_EQ(hw->Text(11, 2, 6), "***   ");
  EXPECT_EQ(hw->At(11, 2).Attr, 0x30) << "no active field colour: the GET's enhanced one";

  screen::SetActiveFieldColors(15, 4);
  // 1000000000.00 needs 13 characters and the field has 8. The buffer keeps the template's point
  // among the asterisks, unlike DisplayText, which fills the whole width with them.
  double real = 1e9;
  forms::GetEntry& big = Declare(real, forms::FieldType::Real, 8, 2);
  forms::FieldToBuffer(big);
  EXPECT_EQ(forms::Forms().EditBuffer, "*****.**") << "the decimal point stays in an overflow";
  // Once an active field colour is set it takes the place of the GET's enhanced one: 15 on 4 is
  // 0x4F.
  EXPECT_EQ(hw->At(11, 2).Attr, 0x4F);

  std::string date = "0102";
  // The literals overwrite and do not insert: the slash at the third position replaces the second
  // '0' of "0102", so only the '2' is left after it.
  forms::FieldToBuffer(Declare(date, forms::FieldType::Date, 8));
  EXPECT_EQ(forms::Forms().EditBuffer, "01/2 /  ") << "a literal takes its own position";
  std::string longer = "abcdefgh";
  forms::FieldToBuffer(Declare(longer, forms::FieldType::String, 5));
  EXPECT_EQ(forms::Forms().EditBuffer, "abcde");
}

// Out-of-range numbers are clamped for Byte, ShortInt and Integer, but a Word wraps: 65537 - 65536
// = 1. A LongInt drops its fraction toward zero, so -1.9 gives -1 and not -2.
TEST_F(GetDisplay, BufferToFieldStoresEachType) {
  uint8_t byte = 1;
  Declare(byte, forms::FieldType::Byte, 3);
  Store("300");
  EXPECT_EQ(byte, 255);
  Store(" -7");
  EXPECT_EQ(byte, 0);

  int8_t shortInt = 0;
  Declare(shortInt, forms::FieldType::ShortInt, 3);
  Store(" -5");
  EXPECT_EQ(shortInt, -5);
  EXPECT_EQ(forms::DisplayText(*forms::LastGet()), " -5");
  Store("999");
  EXPECT_EQ(shortInt, 127);

  uint16_t word = 0;
  Declare(word, forms::FieldType::Word, 6);
  Store("65537");
  EXPECT_EQ(word, 1) << "the low 16 bits";

  int16_t integer = 0;
  Declare(integer, forms::FieldType::Integer, 6);
  Store("-40000");
  EXPECT_EQ(integer, -32768);

  int32_t longInt = 0;
  Declare(longInt, forms::FieldType::LongInt, 11);
  Store("-1.9");
  EXPECT_EQ(longInt, -1);

  double real = 0;
  Declare(real, forms::FieldType::Real, 8, 2);
  Store("   12.50");
  EXPECT_DOUBLE_EQ(real, 12.5);

  char c = 'a';
  Declare(c, forms::FieldType::Char, 1);
  Store("Q");
  EXPECT_EQ(c, 'Q');
}

TEST_F(GetDisplay, LogicalStoresByTheCountrysCharacters) {
  bool flag = true;
  Declare(flag, forms::FieldType::Logical, 1);
  // Letters count in either case and a blank stores false. A character that is no answer in the
  // country leaves the variable as it was, which is why those cases start from true.
  struct Case {
    int country;
    std::string typed;
    bool before, after;
  } cases[] = {
      {0, "f", true, false}, {0, " ", true, false}, {0, "y", false, true},
      {0, "?", true, true},  {0, "", false, false}, {5, "j", false, true},
      {5, "r", false, true}, {5, "y", true, true},  // Y is no answer in this country
      {3, "i", true, false}, {8, "x", false, true},
  };
  for (const Case& c : cases) {
    forms::SetCountry(c.country);
    // All cases share one variable and one GET, so the starting value is set again before each
    // store.
    flag = c.before;
    Store(c.typed);
    EXPECT_EQ(flag, c.after) << "country " << c.country << " typed '" << c.typed << "'";
  }
}

TEST_F(GetDisplay, TextsStoreTheWholeBuffer) {
  std::string text = "old", trimmed = "old", shown = "keep", secret = "old";
  Declare(text, forms::FieldType::String, 6);
  Store(" ab   ");
  EXPECT_EQ(text, " ab   ") << "trailing blanks included";
  // A 1 in the decimals of a String asks for trimming, which removes the blanks at both ends.
  Declare(trimmed, forms::FieldType::String, 6, 1);
  Store(" ab   ");
  EXPECT_EQ(trimmed, "ab");
  Declare(shown, forms::FieldType::ShowOnly, 6);
  Store("change");
  EXPECT_EQ(shown, "keep");
  Declare(secret, forms::FieldType::Password, 6);
  Store("new   ");
  EXPECT_EQ(secret, "new   ");
}

TEST_F(GetDisplay, TemplateCharactersAcceptTypedCharacters) {
  std::string text;
  forms::GetEntry& g = Declare(text, forms::FieldType::String, 5);
  std::string date;
  // The decimals of a Date carry options: 64 makes it a wildcard date, whose digit positions also
  // take '?'.
  forms::GetEntry& wildDate = Declare(date, forms::FieldType::Date, 8, 64);
  // The high codes under 'A' probe the edges of two letter ranges: 0x80 to 0x9A and 0xA0 to 0xA7
  // hold letters, while 0x9B, 0x9F and 0xA8 lie just outside. A literal such as '-' accepts no
  // typing, not even its own character.
  struct Case {
    uint8_t templ;
    std::string accepted, refused;
  } cases[] = {
      {'9', "05 ", "a-.?"},
      {'#', "05 -.", "a,+"},
      {'A', "Az\x80\x9A\xA0\xA7", "1 \x9B\x9F\xA8-"},
      {'a', "bQ\x87", "9_"},
      {'L', "FNTYfnty", "xX 1"},
      {'Y', "nNyY", "tT 1"},
      {'X', "a1 \xFF", ""},
      {'x', "-", ""},
      {'!', "q", ""},
      {'N', "", "NnY1 "},
      {'-', "", "-1"},
  };
  for (const Case& c : cases) {
    // The casts matter where char is signed, since codes from 0x80 up would otherwise be negative.
    for (char a : c.accepted)
      EXPECT_TRUE(forms::TemplateAccepts(c.templ, static_cast<uint8_t>(a), g))
          << c.templ << " " << a;
    for (char r : c.refused)
      EXPECT_FALSE(forms::TemplateAccepts(c.templ, static_cast<uint8_t>(r), g))
          << c.templ << " " << r;
  }
  EXPECT_TRUE(forms::TemplateAccepts('9', '?', wildDate)) << "a wildcard date takes '?'";
  // Acceptance follows the country at the time of the call, so the GET declared under country 0
  // now takes a decimal comma and refuses the point.
  forms::SetCountry(5);
  EXPECT_TRUE(forms::TemplateAccepts('#', ',', g));
  EXPECT_FALSE(forms::TemplateAccepts('#', '.', g));
  EXPECT_TRUE(forms::TemplateAccepts('Y', 'j', g));
  EXPECT_TRUE(forms::TemplateAccepts('L', 'r', g));
  EXPECT_FALSE(forms::TemplateAccepts('L', 't', g));
  for (char p : forms::Placeholders)
    EXPECT_TRUE(forms::IsPlaceholder(static_cast<uint8_t>(p))) << p;
  // 'N' can fill a template, as the picture "@N" does, yet it is no placeholder, in keeping with
  // its refusing every character tried above.
  EXPECT_FALSE(forms::IsPlaceholder('N'));
  EXPECT_FALSE(forms::IsPlaceholder('/'));
}

}  // namespace
