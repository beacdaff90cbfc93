// The checks of Date and Time fields, made when such a field is left.
#pragma once

#include <string>

namespace forms {

// True when `text` is a valid date in the country's order, or the blank date. Always
// leaves `text` normalised: month and day with leading zeros, and a blank year replaced by
// the current one. With `wildcards` (a Date GET declared with Decimals 64) a '?' stands
// for any digit: it counts as 1 in a month or day (as 0 after a day's 3), and a year
// holding one may be a leap year.
bool DateValid(std::string& text, bool wildcards = false);
// True when the minutes and seconds of `text` (5 or 8 characters) are at most 59; blanks
// become '0' in `text`. `hours` makes a five-character time hours and minutes, whose hours
// are not limited.
bool TimeValid(std::string& text, bool hours);
// The current year of the system date, modulo 100.
int CurrentYearOfCentury();

}  // namespace forms
