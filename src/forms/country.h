// The country settings that decide how logical values, numbers and dates are shown and
// read, and how the country is found at start-up.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace forms {

struct CountrySettings {
  uint8_t CountryCode = 0;                // 0 to 8; also selects the order of dates
  std::string LogicalChars = "NY";        // display of false, then of true
  std::string TrueChars = "TY";           // characters that store true
  std::string FalseChars = " FN";         // characters that store false
  std::string LogicalInput = "FNTYfnty";  // what a Logical field or an L position takes
  char DecimalPoint = '.';
  char ThousandsSep = ',';
};

// The settings in force: the country's own small state, which the conversions read. Code 0's
// until start-up applies the country it finds.
const CountrySettings& Country();
// Applies the settings of `code`; 1 and codes above 8 are taken as 0 (so SetCountry(0) is
// also the reset that tests use).
void SetCountry(int code);

// The date template of the country in force: "99/99/99", "99-99-99" or "99.99.99".
std::string DateTemplate();
// The date separator of the country in force.
char DateSeparator();

// What the start-up detection reads; an unset variable is nullopt.
struct CountryEnvironment {
  std::optional<std::string> Country;  // "COUNTRY"
  std::optional<std::string> LcAll;
  std::optional<std::string> LcNumeric;
  std::optional<std::string> Lang;
};
CountryEnvironment ReadCountryEnvironment();

// The international dialling code of the locale's territory ("de_DE.UTF-8" gives 49);
// 0 for a locale without a territory or one the system does not know.
int DiallingCodeOfLocale(std::string_view locale);
// The operating system's country: the dialling code of the locale in force (LC_ALL, else
// LC_NUMERIC, else LANG; empty ones count as unset).
int SystemCountryCode(const CountryEnvironment& env);
// The number a COUNTRY value names: blanks removed, its first three characters, leading
// zeros dropped; 0 for a text that is no number.
int CountryVariableCode(std::string_view value);
// A dialling code as one of the system's country codes 0 to 8.
int CountryCodeOfDialling(int dialling);
// The country code to start with: the system's, or COUNTRY's when that is set, mapped.
int DetectCountry(const CountryEnvironment& env);

}  // namespace forms
