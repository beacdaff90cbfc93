// Letter case of code page 437.
#include <gtest/gtest.h>

#include <string>

#include "screen/letter_case.h"

namespace {

TEST(LetterCaseTest, UpCaseCharMapsLettersAndNothingElse) {
  // The characters next to the letter ranges ('[', '`', '{') must stay as they are, and so must
  // 0x83 and 0xE0, which have no capital here.
  struct Case {
    uint8_t in, out;
  } cases[] = {
      {'a', 'A'},   {'z', 'Z'},   {'A', 'A'},   {'[', '['},   {'`', '`'},
      {'{', '{'},   {'5', '5'},   {0x84, 0x8E}, {0x94, 0x99}, {0x81, 0x9A},
      {0xA4, 0xA5}, {0x82, 0x90}, {0x86, 0x8F}, {0x87, 0x80}, {0x91, 0x92},
      {0x8E, 0x8E}, {0x83, 0x83}, {0xE0, 0xE0}, {0x00, 0x00}, {0xBC, 0xBC},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(screen::UpCaseChar(c.in), c.out) << "character " << int(c.in);
  }
}

TEST(LetterCaseTest, StringsChangeInPlace) {
  // The first case splits its literals after the hex escape because B and C are hex digits too and
  // would be read as part of it.
  struct Case {
    std::string in, upper, lower;
  } cases[] = {
      {"\x8E"
       "BC",
       "\x8E"
       "BC",
       "\x84"
       "bc"},
      {"Yes, no [x]", "YES, NO [X]", "yes, no [x]"},
      {"\x87\x80\x91\x92\xA4\xA5", "\x80\x80\x92\x92\xA5\xA5", "\x87\x87\x91\x91\xA4\xA4"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    // Both functions change their argument, so each works on its own copy of the input.
    std::string upper = c.in, lower = c.in;
    screen::UpperString(upper);
    screen::LowerString(lower);
    EXPECT_EQ(upper, c.upper) << c.in;
    EXPECT_EQ(lower, c.lower) << c.in;
  }
}

}  // namespace
