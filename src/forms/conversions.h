// The form layer's number conversions between texts and numbers, in the country's
// decimal point, and the date key used to compare dates.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace forms {

// Number conversions; they never fail: a text that is no number gives 0 and a number
// beyond a type's limits is cut to the limit. Thousands separators are ignored.
int16_t TextToInt(std::string_view text);
int32_t TextToLong(std::string_view text);
double TextToReal(std::string_view text);
// r in fixed point with `decimals` digits, rounded, right-aligned in `width` characters
// (longer when it does not fit, never over 30), with the country's decimal point.
std::string RealToText(double r, int width, int decimals);
// A date text in the country's order as the number yymmdd, for comparing dates.
double DateKey(std::string_view date);

}  // namespace forms
