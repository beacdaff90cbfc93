/*
 * Holds the number, logical and date conventions of one country at a time, and works out which
 * country to start with. Detection goes from environment variables to a dialling code, and from
 * that to an index into kCountries; what is not recognised on the way ends as 0. SetCountry copies
 * a row into the shared state that Country() hands out by reference, so a later call changes what
 * holders of that reference see.
 */
#include "forms/country.h"

#include <array>
#include <charconv>
#include <cstdlib>

#include "platform/storage/ascii_case.h"

namespace forms {

namespace {

// The settings in force: fixed at start-up, and set again only by tests.
CountrySettings inForce;

// SetCountry copies every column but DateTemplate, which is read from the table by CountryCode.
// Each template has its separator at index 2, where DateSeparator looks.
struct CountryRow {
  const char* TrueChars;
  const char* FalseChars;
  const char* LogicalChars;
  const char* LogicalInput;
  char DecimalPoint;
  char ThousandsSep;
  const char* DateTemplate;
};

// Indexed by CountryCode; code 1 is never in force (SetCountry takes it as 0). Codes above
// 127 are code page 437 characters.
const std::array<CountryRow, 9> kCountries = {{
    {"TY", " FN", "NY", "FNTYfnty", '.', ',', "99/99/99"},                        // 0 USA
    {"TY", " FN", "NY", "FNTYfnty", '.', ',', "99/99/99"},                        // 1 unused
    {"TY", " FN", "NY", "FNTYfnty", '.', ',', "99/99/99"},                        // 2 UK
    {"SV", " IN", "NS", "INSVinsv", ',', '.', "99-99-99"},                        // 3 Italy
    {"OV", " IN", "NO", "INOVinov", ',', '.', "99.99.99"},                        // 4 France
    {"JR", " FN", "NJ", "FJNRfjnr", ',', '.', "99.99.99"},                        // 5 Germany
    {"SV", " FN", "NS", "FNSVfnsv", ',', '.', "99.99.99"},                        // 6 Spain
    {"OV", " IN", "NO", "INOVinov", ',', '.', "99/99/99"},                        // 7 French Canada
    {"X\x84", " \x8D", "\x8D\x84", " Xx\x84\x8D\xA4\xAD", '.', ' ', "99.99.99"},  // 8 Russia
}};

// Territory is written in capitals because the lookup upper-cases the locale's; Language is
// compared as it stands.
struct DiallingRow {
  const char* Language;  // nullptr: any language
  const char* Territory;
  int Code;
};

// Territories the system knows, by the international dialling code of their country.
// French Canada has a country of its own; the rest of Canada is unknown.
const DiallingRow kDiallingCodes[] = {
    {"fr", "CA", 2},     {nullptr, "US", 1},  {nullptr, "FR", 33}, {nullptr, "ES", 34},
    {nullptr, "IT", 39}, {nullptr, "GB", 44}, {nullptr, "DE", 49}, {nullptr, "RU", 7},
};

// Dialling codes and the country codes they select; every other code selects 0.
const std::array<std::pair<int, int>, 7> kCountryOfDialling = {{
    {2, 7},
    {33, 4},
    {34, 6},
    {39, 3},
    {44, 2},
    {49, 5},
    {7, 8},
}};

std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool IsSet(const std::optional<std::string>& value) {
  return value && !value->empty();
}

}  // namespace

const CountrySettings& Country() {
  return inForce;
}

void SetCountry(int code) {
  // Keeps the index inside the nine rows before the table is read.
  if (code == 1 || code < 0 || code > 8) code = 0;
  const CountryRow& row = kCountries[code];
  CountrySettings& c = inForce;
  c.CountryCode = static_cast<uint8_t>(code);
  c.TrueChars = row.TrueChars;
  c.FalseChars = row.FalseChars;
  c.LogicalChars = row.LogicalChars;
  c.LogicalInput = row.LogicalInput;
  c.DecimalPoint = row.DecimalPoint;
  c.ThousandsSep = row.ThousandsSep;
}

std::string DateTemplate() {
  return kCountries[Country().CountryCode].DateTemplate;
}

char DateSeparator() {
  return DateTemplate()[2];
}

CountryEnvironment ReadCountryEnvironment() {
  return {Variable("COUNTRY"), Variable("LC_ALL"), Variable("LC_NUMERIC"), Variable("LANG")};
}

int DiallingCodeOfLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier]
  size_t end = locale.find_first_of(".@");
  // Codeset and modifier go first, so that the territory compares whole: "fr_CA.UTF-8" splits into
  // "fr" and "CA" and gives 2, which selects country 7, while "en_CA" matches no row and gives 0.
  if (end != std::string_view::npos) locale = locale.substr(0, end);
  size_t underscore = locale.find('_');
  if (underscore == std::string_view::npos) return 0;
  std::string_view language = locale.substr(0, underscore);
  std::string territory = platform::AsciiUpper(locale.substr(underscore + 1));
  for (const DiallingRow& row : kDiallingCodes) {
    if (territory != row.Territory) continue;
    if (row.Language != nullptr && language != row.Language) continue;
    return row.Code;
  }
  return 0;
}

int SystemCountryCode(const CountryEnvironment& env) {
  // The first variable that is set decides, even when it names no known territory: LC_ALL=C gives
  // 0 whatever LANG holds.
  for (const auto* variable : {&env.LcAll, &env.LcNumeric, &env.Lang})
    if (IsSet(*variable)) return DiallingCodeOfLocale(**variable);
  return 0;
}

int CountryVariableCode(std::string_view value) {
  std::string digits;
  // Three characters are kept before the zeros are dropped: "049" gives 49, but "0049" is cut to
  // "004" and gives 4.
  for (char c : value)
    if (c != ' ' && digits.size() < 3) digits += c;
  size_t first = digits.find_first_not_of('0');
  digits.erase(0, first == std::string::npos ? digits.size() : first);
  std::string_view number = digits;
  // The sign is removed here because from_chars accepts no plus.
  if (!number.empty() && number.front() == '+') number.remove_prefix(1);
  int code = 0;
  auto [rest, error] = std::from_chars(number.data(), number.data() + number.size(), code);
  // Anything left unread makes the whole value 0: "49x" gives 0, not 49. A value of zeros only is
  // empty by now and ends here too.
  if (number.empty() || error != std::errc() || rest != number.data() + number.size()) return 0;
  return code;
}

int CountryCodeOfDialling(int dialling) {
  for (auto [code, country] : kCountryOfDialling)
    if (code == dialling) return country;
  return 0;
}

int DetectCountry(const CountryEnvironment& env) {
  int code = SystemCountryCode(env);
  // A set COUNTRY replaces the locale's code even when it is no number, and then country 0 is
  // chosen. COUNTRY=49 gives 5.
  if (IsSet(env.Country)) code = CountryVariableCode(*env.Country);
  return CountryCodeOfDialling(code);
}

}  // namespace forms
