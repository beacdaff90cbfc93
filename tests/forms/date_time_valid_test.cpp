// The checks of dates and times, and how they leave the text normalised.
#include "forms/date_time_valid.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "forms/country.h"
#include "test_support.h"

namespace {

// Runs DateValid and TimeValid over tables of texts and checks the verdict and, where a table
// gives one, the text left behind, since both functions rewrite their argument in place. Each loop
// therefore passes a copy and keeps the case's own text for the failure message. The date tests
// first choose a country, which fixes the order of day and month; the time test sets none.
class DateTimeValid : public HeadlessTest {};

// Blanks beside a digit become zeros, so " 1/ 5/95" and "1 /5 /95" both end as "01/05/95". An
// all-blank date passes unchanged, but a blank month alone becomes 00 and fails, and the text is
// rewritten even so. Year 00 counts as a leap year.
TEST_F(DateTimeValid, DatesInMonthDayYearOrder) {
  forms::SetCountry(0);
  struct Case {
    std::string text;
    bool valid;
    std::string normalised;
  } cases[] = {
      {"02/30/95", false, "02/30/95"}, {"02/29/96", true, "02/29/96"},
      {"02/29/95", false, "02/29/95"}, {"02/28/95", true, "02/28/95"},
      {"04/31/95", false, "04/31/95"}, {"05/31/95", true, "05/31/95"},
      {" 1/ 5/95", true, "01/05/95"},  {"1 /5 /95", true, "01/05/95"},
      {"02/29/00", true, "02/29/00"},  {"13/01/95", false, "13/01/95"},
      {"00/10/95", false, "00/10/95"}, {"12/00/95", false, "12/00/95"},
      {"12/32/95", false, "12/32/95"}, {"  /  /  ", true, "  /  /  "},
      {"  /10/95", false, "00/10/95"},
  };
  for (Case c : cases) {
    std::string text = c.text;
    EXPECT_EQ(forms::DateValid(text), c.valid) << c.text;
    EXPECT_EQ(text, c.normalised) << c.text;
  }
}

// "12/31/95" fails for country 2 because 31 is read as the month.
TEST_F(DateTimeValid, OtherCountriesReadDayFirstAndKeepTheirSeparator) {
  struct Case {
    int country;
    std::string text;
    bool valid;
    std::string normalised;
  } cases[] = {
      {2, "31/12/95", true, "31/12/95"},  {2, "12/31/95", false, "12/31/95"},
      {3, " 5- 1-95", true, "05-01-95"},  {5, "29.02.96", true, "29.02.96"},
      {5, "29.02.95", false, "29.02.95"}, {4, "31.04.95", false, "31.04.95"},
  };
  for (Case c : cases) {
    forms::SetCountry(c.country);
    std::string text = c.text;
    EXPECT_EQ(forms::DateValid(text), c.valid) << c.country << " " << c.text;
    EXPECT_EQ(text, c.normalised) << c.country << " " << c.text;
  }
}

TEST_F(DateTimeValid, ABlankYearIsTheCurrentOne) {
  forms::SetCountry(0);
  char year[8];
  std::snprintf(year, sizeof year, "%2d", forms::CurrentYearOfCentury());
  std::string text = "03/04/  ";
  EXPECT_TRUE(forms::DateValid(text));
  EXPECT_EQ(text, std::string("03/04/") + year);
}

// "02/29/9?" passes because 92 and 96 are leap years; "02/3?/95" fails because no digit gives
// February a day in the thirties.
TEST_F(DateTimeValid, WildcardsStandForAnyDigitWhenAllowed) {
  forms::SetCountry(0);
  struct Case {
    std::string text;
    bool valid;
  } cases[] = {
      {"?\?/?\?/95", true}, {"02/3?/95", false}, {"04/3?/95", true},
      {"02/29/9?", true},   {"1?/15/95", true},
  };
  for (Case c : cases) {
    std::string text = c.text;
    EXPECT_EQ(forms::DateValid(text, true), c.valid) << c.text;
  }
  std::string plain = "?\?/?\?/95";
  EXPECT_FALSE(forms::DateValid(plain)) << "without the allowance '?' is no digit";
}

// A blank time becomes "00:00", whereas a blank date stays blank. With two parts, a leading 75
// passes only when the hours flag is set.
TEST_F(DateTimeValid, Times) {
  struct Case {
    std::string text;
    bool hours;
    bool valid;
    std::string normalised;
  } cases[] = {
      {"12:60:00", false, false, "12:60:00"}, {"99:59:59", false, true, "99:59:59"},
      {"12:00:60", false, false, "12:00:60"}, {"75:30", false, false, "75:30"},
      {"75:30", true, true, "75:30"},         {"12:60", true, false, "12:60"},
      {" 1: 2: 3", false, true, "01:02:03"},  {"  :  ", false, true, "00:00"},
  };
  for (Case c : cases) {
    std::string text = c.text;
    EXPECT_EQ(forms::TimeValid(text, c.hours), c.valid) << c.text << (c.hours ? " H" : "");
    EXPECT_EQ(text, c.normalised) << c.text;
  }
}

}  // namespace
