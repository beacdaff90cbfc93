// The form layer's number conversions, with both decimal points.
#include <gtest/gtest.h>

#include <string>

#include "forms/conversions.h"
#include "forms/country.h"
#include "forms/formatting.h"
#include "platform/storage/record_buffer.h"
#include "test_support.h"

namespace {

// Checks the conversions between field text and numbers in both directions, and the key that turns
// a date into a sortable number. The country decides which character is the decimal point and
// which one groups thousands, so the same text can give different values. SetUp puts country 0
// back before each test because two of them switch to country 5. RealToText is also compared with
// the storage layer's FormatNumber, as both must round alike.
class FormConversions : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    forms::SetCountry(0);
  }
};

// Values out of range stop at the limit instead of wrapping: 40000 gives 32767, not -25536. A
// minus between digits makes the whole text 0, and blanks may follow a plus but not a minus.
TEST_F(FormConversions, TextToInt) {
  struct Case {
    std::string text;
    int16_t value;
  } cases[] = {
      {"  +1,234 kg", 1234},  // blanks, sign, thousands comma, and the unit after a blank
      {"40000", 32767},
      {"99999999999999999999999", 32767},
      {"-40000", -32768},
      {"-", 0},
      {"12.5", 12},
      {"", 0},
      {"$75", 75},
      {"-17", -17},
      {"1-2", 0},
      {"abc", 0},
      {"  -  5", 0},
      {"+ 8", 8},
  };
  for (const Case& c : cases) EXPECT_EQ(forms::TextToInt(c.text), c.value) << '"' << c.text << '"';
}

// A second point makes the result 0, while a minus after a digit only ends the number, so "5-3"
// gives 5. Repeated minus signs do not cancel out, and there is no exponent: "1e5" stops at the e.
TEST_F(FormConversions, TextToRealWithPoint) {
  struct Case {
    std::string text;
    double value;
  } cases[] = {
      {"-.5", -0.5}, {"$1,000.25", 1000.25}, {"1.2.3", 0},  {"5-3", 5}, {"--7", -7},
      {"", 0},       {"  +12.75 ", 12.75},   {".25", 0.25}, {"7.", 7},  {"- + -3", -3},
      {"-", 0},      {"12 34", 12},          {"1e5", 1},    {"$", 0},   {"1,000,000", 1e6},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(forms::TextToReal(c.text), c.value) << '"' << c.text << '"';
}

TEST_F(FormConversions, TextToRealAndRealToTextWithComma) {
  forms::SetCountry(5);
  // The cases below mean nothing unless country 5 really uses a comma, so the test stops here if
  // it does not.
  ASSERT_EQ(forms::Country().DecimalPoint, ',');
  struct Case {
    std::string text;
    double value;
  } cases[] = {{"1.000,5", 1000.5},
               {"-,5", -0.5},
               {"2,25", 2.25},
               {"1.5", 15},
               {"3,1,4", 3.1}};  // the second comma ends the number
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(forms::TextToReal(c.text), c.value) << '"' << c.text << '"';
  EXPECT_EQ(forms::RealToText(2.5, 6, 2), "  2,50");
  EXPECT_EQ(forms::RealToText(7, 3, 0), "  7") << "no decimals, no decimal point";
  EXPECT_EQ(forms::RealToText(0.125, 6, 2), "  0,13") << "rounded as with a point";
  EXPECT_EQ(forms::TextToInt("1.234"), 1234) << "the point groups thousands here";
}

// Fractions are cut towards zero: -1.9 gives -1, where rounding down would give -2.
TEST_F(FormConversions, TextToLong) {
  struct Case {
    std::string text;
    int32_t value;
  } cases[] = {
      {"3000000000", 2147483647},
      {"-3000000000", -2147483648},
      {"-1.9", -1},
      {"1.9", 1},
      {"2,147,483,647", 2147483647},
      {"x", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(forms::TextToLong(c.text), c.value) << '"' << c.text << '"';
}

TEST_F(FormConversions, RealToText) {
  struct Case {
    double value;
    int width, decimals;
    std::string text;
  } cases[] = {
      {2.5, 6, 2, "  2.50"},      {1.005e3, 8, 1, "  1005.0"}, {-3.14159, 7, 3, " -3.142"},
      {123456.0, 4, 0, "123456"},  // longer than the width when it does not fit
      {-0.0, 5, 1, "  0.0"},       // a negative zero shows no sign
      {0.996, 0, 2, "1.00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(forms::RealToText(c.value, c.width, c.decimals), c.text) << c.value;
  // Written out, 1e300 has 301 digits before the point, so the limit cuts it. The limit does not
  // apply to padding, as the 40-column case shows.
  EXPECT_EQ(forms::RealToText(1e300, 0, 2).size(), 30u) << "at most 30 characters";
  EXPECT_EQ(forms::RealToText(1, 40, 0), std::string(39, ' ') + "1") << "a wide field still aligns";
}

// A number field shows a value as the table engine writes it into a numeric column, both
// rounded half away from zero on the decimal the value stands for: the digits typed or read
// from the table, not the binary number just below them (1.005, 2.675, 4.35).
TEST_F(FormConversions, NumbersAreRoundedHalfAwayFromZeroAsTheTableWritesThem) {
  // 2.5 giving "3" rules out rounding half to even. The double nearest 1.005 lies slightly below
  // it, so rounding the binary value would give "1.00".
  struct Case {
    double value;
    int decimals;
    std::string text;
  } cases[] = {
      {0.5, 0, "1"},          {1.5, 0, "2"},
      {2.5, 0, "3"},          {-0.5, 0, "-1"},
      {-2.5, 0, "-3"},        {0.49, 0, "0"},
      {0.125, 2, "0.13"},     {-0.125, 2, "-0.13"},
      {0.375, 2, "0.38"},     {1.005, 2, "1.01"},
      {2.675, 2, "2.68"},     {4.35, 1, "4.4"},
      {0.045, 2, "0.05"},     {0.994, 2, "0.99"},
      {0.995, 2, "1.00"},     {9.995, 2, "10.00"},
      {99.5, 0, "100"},       {1e15 + 0.5, 0, "1000000000000001"},
      {-0.004, 2, "0.00"},    {-0.0, 1, "0.0"},
      {5e-324, 2, "0.00"},    {123456789.125, 2, "123456789.13"},
      {0.1 + 0.2, 2, "0.30"}, {7, 3, "7.000"},
      {-1.25, 1, "-1.3"},     {1.25, 1, "1.3"},
  };
  // Must be at least as long as the longest expected text, here 16 characters, because the padding
  // length below is an unsigned subtraction.
  constexpr int kWidth = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string aligned = std::string(kWidth - c.text.size(), ' ') + c.text;
    EXPECT_EQ(forms::RealToText(c.value, kWidth, c.decimals), aligned) << "shown";
    EXPECT_EQ(platform::FormatNumber(c.value, kWidth, c.decimals), aligned) << "stored";
  }
  // FormatNumber fills the column with asterisks when the rounded number is too long, whereas
  // RealToText lets the text grow past its width.
  EXPECT_EQ(platform::FormatNumber(99.995, 5, 2), "*****") << "100.00 does not fit";
  EXPECT_EQ(platform::FormatNumber(9.995, 5, 2), "10.00");
}

// The key is year * 10000 + month * 100 + day, so "01.02" read day first gives 2 * 100 + 1 = 201.
TEST_F(FormConversions, DateKeyFollowsTheCountrysOrder) {
  EXPECT_DOUBLE_EQ(forms::DateKey("12/31/95"), 951231);
  EXPECT_DOUBLE_EQ(forms::DateKey("  /  /  "), 0);
  forms::SetCountry(5);
  EXPECT_DOUBLE_EQ(forms::DateKey("31.12.95"), 951231);
  EXPECT_DOUBLE_EQ(forms::DateKey("01.02"), 201) << "a short text has no year";
}

}  // namespace
