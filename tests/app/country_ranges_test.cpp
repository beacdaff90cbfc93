// Every country takes the same ranges: the bounds of the settings screens' own fields, and a
// number field with decimals, accept and refuse the same values whether numbers are written
// with a decimal point or a decimal comma, and whether the country comes from its code,
// COUNTRY or the locale.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/setting_keys.h"
#include "forms/country.h"
#include "forms/field_rules.h"
#include "test_support.h"

namespace {

// Where the sysop's country comes from, and the decimal point it must then have.
struct CountrySource {
  std::string name;
  int code;
  char point;
};

int FromLocale(const char* locale) {
  return forms::DetectCountry({std::nullopt, std::nullopt, std::string(locale), std::nullopt});
}

int FromCountryVariable(const char* value) {
  return forms::DetectCountry({std::string(value), std::nullopt, std::nullopt, std::nullopt});
}

std::vector<CountrySource> Countries() {
  std::vector<CountrySource> sources;
  const char points[] = {'.', '.', '.', ',', ',', ',', ',', ',', '.'};
  for (int code = 0; code <= 8; ++code)
    sources.push_back({"code " + std::to_string(code), code, points[code]});
  const struct {
    const char* locale;
    const char* country;
    char point;
  } named[] = {
      {"en_US.UTF-8", "1", '.'},  {"en_GB.UTF-8", "44", '.'}, {"it_IT.UTF-8", "39", ','},
      {"fr_FR.UTF-8", "33", ','}, {"de_DE.UTF-8", "49", ','}, {"es_ES.UTF-8", "34", ','},
      {"fr_CA.UTF-8", "2", ','},  {"ru_RU.UTF-8", "7", '.'},
  };
  for (const auto& n : named) {
    sources.push_back({std::string("LC_NUMERIC=") + n.locale, FromLocale(n.locale), n.point});
    sources.push_back(
        {std::string("COUNTRY=") + n.country, FromCountryVariable(n.country), n.point});
  }
  return sources;
}

// A value of one of the screens' number fields, and whether its range takes it.
struct RangeCase {
  const char* key;
  int32_t value;
  bool accepted;
  const char* bounds;  // as a refusal names them
};

const RangeCase kScreenRanges[] = {
    {"priv", 0, true, "0-255"},       {"priv", 255, true, "0-255"},
    {"priv", 256, false, "0-255"},    {"priv", -1, false, "0-255"},
    {"afield", 4, true, "0-4"},       {"afield", 5, false, "0-4"},
    {"aflag", 8, true, "0-8"},        {"aflag", 9, false, "0-8"},
    {"f.required", 24, true, "0-24"}, {"f.required", 25, false, "0-24"},
    {"j.required", 25, true, "0-25"}, {"j.required", 26, false, "0-25"},
    {"j.required", 0, true, "0-25"},  {"j.required", -1, false, "0-25"},
};

using CountryRanges = HeadlessTest;

// The same value twice: held in the variable, as YES and check see a table's value, and
// typed, as set and the screen's field take it.
TEST_F(CountryRanges, TheScreensRangesHoldInEveryCountry) {
  for (const CountrySource& country : Countries()) {
    SCOPED_TRACE(country.name);
    forms::SetCountry(country.code);
    ASSERT_EQ(forms::Country().DecimalPoint, country.point);
    for (const RangeCase& c : kScreenRanges) {
      SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.value));
      const app::SettingKey* key = app::FindSettingKey(c.key);
      ASSERT_NE(key, nullptr);
      app::AppState& app = app::App();
      for (app::FieldRec& row : app.FieldRows) row.ACTIVE = true;
      forms::FieldRule rule = app::RuleOf(*key, app);
      *std::get<int32_t*>(rule.Value) = c.value;
      std::string refusal = app::HeldValueRefusal(*key);
      std::string outside = std::string("is outside ") + c.bounds;
      EXPECT_EQ(refusal, c.accepted ? "" : outside) << "held";
      std::string typed;
      EXPECT_EQ(app::AcceptValue(*key, std::to_string(c.value), typed), c.accepted ? "" : outside)
          << "typed";
    }
  }
}

// A number with two decimals, ranged 0 to 2.5 with the bound written in the country's own
// decimal point, shown and read back in that point.
TEST_F(CountryRanges, ANumberWithDecimalsHoldsInEveryCountry) {
  const struct {
    double value;
    bool accepted;
  } cases[] = {{0, true}, {2.5, true}, {2.49, true}, {2.51, false}, {-0.01, false}, {10, false}};
  for (const CountrySource& country : Countries()) {
    SCOPED_TRACE(country.name);
    forms::SetCountry(country.code);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.value);
      double value = c.value;
      forms::FieldRule rule;
      rule.Name = "AMOUNT";
      rule.Col = 1;
      rule.Row = 1;
      rule.Value = &value;
      rule.Type = forms::FieldType::Real;
      rule.Width = 6;
      rule.Decimals = 2;
      rule.RangeLow = "0";
      rule.RangeHigh = std::string("2") + forms::Country().DecimalPoint + "5";
      forms::RuleRefusal refusal = forms::CheckRules(std::span<const forms::FieldRule>(&rule, 1));
      EXPECT_EQ(refusal.Verdict,
                c.accepted ? forms::FieldVerdict::Passed : forms::FieldVerdict::OutOfRange);
      if (c.accepted) {
        EXPECT_DOUBLE_EQ(value, c.value) << "read back as it was shown";
      }
    }
  }
}

}  // namespace
