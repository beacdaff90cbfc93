/*
 * Checks the text of a date or time and tidies it in place, even when the answer is false. Dates
 * are first brought to month/day/year order, so the checks need only one layout, and are then put
 * back in the country's order. The parts are compared as two-character strings, which works for
 * digits because both sides have the same length.
 */
#include "forms/date_time_valid.h"

#include <cstdio>
#include <ctime>

#include "forms/country.h"

namespace forms {

namespace {
// Characters `from` (from 1) to `from` + count - 1, blanks where the text is shorter.
std::string Part(const std::string& s, int from, int count) {
  // The result has exactly `count` characters, so callers can compare it however short the text
  // is.
  std::string out(static_cast<size_t>(count), ' ');
  for (int k = 0; k < count; ++k) {
    size_t at = static_cast<size_t>(from - 1 + k);
    if (at < s.size()) out[static_cast<size_t>(k)] = s[at];
  }
  return out;
}

std::string Trimmed(const std::string& s) {
  size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Month first, whatever the country's order.
std::string DateToCanonical(const std::string& text) {
  if (Country().CountryCode == 0) return text;
  return Part(text, 4, 2) + "/" + Part(text, 1, 2) + "/" + Part(text, 7, 2);
}

std::string CanonicalToDate(const std::string& canonical) {
  if (Country().CountryCode == 0) return canonical;
  return Part(canonical, 4, 2) + DateSeparator() + Part(canonical, 1, 2) + DateSeparator() +
         Part(canonical, 7, 2);
}

// Two characters: a digit alone gets a leading '0', nothing gives "00".
std::string TwoDigits(const std::string& part) {
  std::string t = Trimmed(part);
  while (t.size() < 2) t.insert(t.begin(), '0');
  return t;
}

// A year of digits only, as its number; -1 when it holds a wildcard, 0 for anything else.
int YearNumber(const std::string& year, bool wildcards) {
  std::string t = Trimmed(year);
  int value = 0;
  for (char c : t) {
    if (wildcards && c == '?') return -1;
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool IsLeapYear(int y) {
  return y % 400 == 0 || (y % 4 == 0 && y % 100 != 0);
}

// A wildcard month or day as the value it is compared as.
std::string Resolve(std::string part, bool isDay) {
  // A 1 here would make day 31 and fail in the shorter months; 30 passes in all but February.
  // Otherwise "?5" is taken as 15 and "1?" as 11.
  if (isDay && part[0] == '3' && part[1] == '?') return "30";
  for (char& c : part) {
    if (c == '?') c = '1';
  }
  return part;
}
}  // namespace

int CurrentYearOfCentury() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return (local.tm_year + 1900) % 100;
}

bool DateValid(std::string& text, bool wildcards) {
  std::string canonical = DateToCanonical(text);
  // Outside country 0 an empty text also arrives here as blanks and becomes the blank date.
  if (canonical == "  /  /  ") {
    text = CanonicalToDate(canonical);
    return true;
  }
  std::string month = TwoDigits(Part(canonical, 1, 2));
  std::string day = TwoDigits(Part(canonical, 4, 2));
  std::string year = canonical.size() > 6 ? canonical.substr(6) : "";
  if (Trimmed(year).empty()) {
    char now[8];
    std::snprintf(now, sizeof now, "%2d", CurrentYearOfCentury());
    year = now;
  }
  int y = YearNumber(year, wildcards);
  // Written back before the wildcards are resolved, so a '?' stays in the field, and before the
  // checks, so a refused date is normalised too.
  text = CanonicalToDate(month + "/" + day + "/" + year);

  if (wildcards) {
    month = Resolve(month, false);
    day = Resolve(day, true);
  }
  // Year 00 gives 0, which the rule counts as leap; 99 is not, so 02/29/99 is refused below.
  bool leap = y < 0 || IsLeapYear(y);
  if (month < "01" || month > "12") return false;
  if (day < "01" || day > "31") return false;
  if (month == "02" && day > "29") return false;
  // The dots on both sides make only a whole month match.
  if (day > "30" && std::string(".04.06.09.11.").find("." + month + ".") != std::string::npos)
    return false;
  if (!leap && month == "02" && day > "28") return false;
  return true;
}

bool TimeValid(std::string& text, bool hours) {
  for (char& c : text) {
    if (c == ' ') c = '0';
  }
  // Only these two lengths have limits. At five characters "75:00" is refused when `hours` is
  // false and accepted when it is true.
  if (text.size() == 5) {
    if (Part(text, 4, 2) > "59") return false;
    if (!hours && Part(text, 1, 2) > "59") return false;
  } else if (text.size() == 8) {
    if (Part(text, 4, 2) > "59" || Part(text, 7, 2) > "59") return false;
  }
  return true;
}

}  // namespace forms
