// Country settings, and the country found in the environment at start-up.
#include "forms/country.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "forms/forms_state.h"
#include "forms/get_table.h"
#include "platform/process/program_exit.h"
#include "screen/cursor.h"
#include "screen/screen_state.h"
#include "test_support.h"

namespace {

using CountrySettingsTest = HeadlessTest;

// Codes without a row of their own, such as 1 and 9, put code 0 in force. Code 2 has the same
// settings as 0 but keeps its own code, so the settings alone do not tell which row is active.
TEST_F(CountrySettingsTest, EachCodeSelectsItsRow) {
  struct Case {
    int code, inForce;
    std::string trueChars, falseChars, logical, input;
    char point, thousands;
    std::string dateTemplate;
  } cases[] = {
      {0, 0, "TY", " FN", "NY", "FNTYfnty", '.', ',', "99/99/99"},
      {1, 0, "TY", " FN", "NY", "FNTYfnty", '.', ',', "99/99/99"},
      {9, 0, "TY", " FN", "NY", "FNTYfnty", '.', ',', "99/99/99"},
      {2, 2, "TY", " FN", "NY", "FNTYfnty", '.', ',', "99/99/99"},
      {3, 3, "SV", " IN", "NS", "INSVinsv", ',', '.', "99-99-99"},
      {4, 4, "OV", " IN", "NO", "INOVinov", ',', '.', "99.99.99"},
      {5, 5, "JR", " FN", "NJ", "FJNRfjnr", ',', '.', "99.99.99"},
      {6, 6, "SV", " FN", "NS", "FNSVfnsv", ',', '.', "99.99.99"},
      {7, 7, "OV", " IN", "NO", "INOVinov", ',', '.', "99/99/99"},
      {8, 8, "X\x84", " \x8D", "\x8D\x84", " Xx\x84\x8D\xA4\xAD", '.', ' ', "99.99.99"},
  };
  for (const Case& c : cases) {
    forms::SetCountry(c.code);
    const forms::CountrySettings& s = forms::Country();
    EXPECT_EQ(s.CountryCode, c.inForce) << c.code;
    EXPECT_EQ(s.TrueChars, c.trueChars) << c.code;
    EXPECT_EQ(s.FalseChars, c.falseChars) << c.code;
    EXPECT_EQ(s.LogicalChars, c.logical) << c.code;
    EXPECT_EQ(s.LogicalInput, c.input) << c.code;
    EXPECT_EQ(s.DecimalPoint, c.point) << c.code;
    EXPECT_EQ(s.ThousandsSep, c.thousands) << c.code;
    EXPECT_EQ(forms::DateTemplate(), c.dateTemplate) << c.code;
  }
}

// Blanks are dropped first, then three characters are kept and read as a number: " 4 9 " gives 49,
// "0049" becomes "004" and gives 4, "1234" gives 123. What is not wholly a number gives 0, so
// "44abc", cut to "44a", does not count as 44.
TEST(CountryDetection, CountryVariable) {
  struct Case {
    std::string value;
    int number;
  } cases[] = {
      {"49", 49},  {" 4 9 ", 49}, {"049", 49},   {"0049", 4},  // three characters, then zeros go
      {"0", 0},    {"000", 0},    {"44abc", 0},  {"abc", 0},  {"7", 7},
      {"+39", 39}, {"-1", -1},    {"1234", 123}, {"   ", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(forms::CountryVariableCode(c.value), c.number) << c.value;
}

// The territory after the underscore decides, whatever encoding or modifier follows. For Canada
// the language matters too: fr_CA gives 2, en_CA gives 0. Locales without a known territory give
// 0.
TEST(CountryDetection, LocaleTerritories) {
  struct Case {
    std::string locale;
    int dialling;
  } cases[] = {
      {"de_DE.UTF-8", 49},
      {"en_US", 1},
      {"fr_CA.UTF-8", 2},
      {"en_CA.UTF-8", 0},
      {"fr_FR@euro", 33},
      {"es_ES", 34},
      {"it_IT.ISO-8859-1", 39},
      {"en_GB.UTF-8", 44},
      {"ru_RU.KOI8-R", 7},
      {"C", 0},
      {"POSIX", 0},
      {"C.UTF-8", 0},
      {"nl_NL.UTF-8", 0},
      {"", 0},
      {"de_AT", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(forms::DiallingCodeOfLocale(c.locale), c.dialling) << c.locale;
}

TEST(CountryDetection, EnvironmentToCountryCode) {
  struct Case {
    // The fields are, in order, COUNTRY, LC_ALL, LC_NUMERIC and LANG. A COUNTRY that is not empty
    // settles the matter even if it is no number: "xyz" gives 0 although LANG names de_DE. An
    // empty one is passed over. As an example, "033" is dialling code 33, which selects country
    // code 4.
    forms::CountryEnvironment env;
    int code;
  } cases[] = {
      {{std::nullopt, std::nullopt, std::nullopt, std::nullopt}, 0},
      {{std::nullopt, std::nullopt, std::nullopt, "de_DE.UTF-8"}, 5},
      {{std::nullopt, "it_IT", "de_DE", "fr_FR"}, 3},  // LC_ALL first
      {{std::nullopt, "", "es_ES", "fr_FR"}, 6},       // an empty one counts as unset
      {{std::nullopt, std::nullopt, std::nullopt, "fr_CA.UTF-8"}, 7},
      {{std::nullopt, std::nullopt, std::nullopt, "en_GB"}, 2},
      {{std::nullopt, std::nullopt, std::nullopt, "ru_RU"}, 8},
      {{std::nullopt, std::nullopt, std::nullopt, "en_US"}, 0},
      {{"033", std::nullopt, std::nullopt, "de_DE"}, 4},  // COUNTRY overrides the system
      {{"xyz", std::nullopt, std::nullopt, "de_DE"}, 0},
      {{"1", std::nullopt, std::nullopt, "de_DE"}, 0},
      {{"", std::nullopt, std::nullopt, "de_DE"}, 5},
  };
  for (const Case& c : cases)
    EXPECT_EQ(forms::DetectCountry(c.env), c.code)
        << c.env.Country.value_or("-") << " " << c.env.LcAll.value_or("-") << " "
        << c.env.LcNumeric.value_or("-") << " " << c.env.Lang.value_or("-");
}

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
 public:
  // A null value unsets the variable. Each name may be given only once, because the old values go
  // back in the order listed and a repeated name would end with a value set here.
  ScopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> values) {
    for (auto [name, value] : values) {
      const char* old = std::getenv(name);
      // Copied before the change, as setenv and unsetenv may invalidate the pointer from getenv.
      // An empty optional means the variable did not exist, which is not the same as an empty
      // value.
      saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
      if (value)
        setenv(name, value, 1);
      else
        unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    for (auto& [name, old] : saved_)
      if (old)
        setenv(name, old->c_str(), 1);
      else
        unsetenv(name);
  }
  // A copy would put the old values back a second time.
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

using FormStartUp = HeadlessTest;

TEST_F(FormStartUp, AppliesTheCountryOfTheEnvironment) {
  {
    // The environment only has to last while Start reads it; the country stays in force after the
    // old values return. Here " 0 49" becomes "049", dialling code 49, country code 5.
    ScopedEnvironment env{
        {"COUNTRY", " 0 49"}, {"LC_ALL", nullptr}, {"LC_NUMERIC", nullptr}, {"LANG", "C"}};
    Start();
  }
  EXPECT_EQ(forms::Country().CountryCode, 5);
  EXPECT_EQ(forms::Country().DecimalPoint, ',');
  {
    ScopedEnvironment env{
        {"COUNTRY", nullptr}, {"LC_ALL", nullptr}, {"LC_NUMERIC", "it_IT.UTF-8"}, {"LANG", "C"}};
    Start();
  }
  EXPECT_EQ(forms::Country().CountryCode, 3);
}

TEST_F(FormStartUp, LevelOneIsReadyAndShutdownClearsEveryLevel) {
  forms::FormsState& f = forms::Forms();
  EXPECT_EQ(f.GetLevel, 1);
  ASSERT_NE(f.Levels[1].Table, nullptr);
  EXPECT_EQ(f.Levels[2].Table, nullptr);
  EXPECT_EQ(f.SGNextField, 0);
  EXPECT_EQ(screen::Screen().ActiveFieldAttr, 0);

  std::string text = "x";
  forms::SayGet(1, 1, "", text, forms::FieldType::String, 1, 0);
  // Level 2 has no table until one is made, and it must be there before SayGet adds a field at
  // that level.
  f.Levels[2].Table = std::make_unique<forms::GetTable>();
  f.GetLevel = 2;
  forms::SayGet(1, 2, "", text, forms::FieldType::String, 1, 0);
  screen::SetCursorShape(0x0007);
  // Shutdown is run directly, with a field on both levels and a changed cursor, so that each of
  // its effects can be seen.
  platform::RunExitProcs();
  EXPECT_EQ(f.Levels[1].Count(), 0);
  EXPECT_EQ(f.Levels[2].Count(), 0);
  EXPECT_EQ(screen::CursorShape(), screen::Screen().StartCursor);
}

}  // namespace
