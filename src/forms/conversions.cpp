/*
 * Turns field text into numbers and back, following the country's decimal point. The
 * text-to-number functions work on a copy: they strip separators and currency signs, cut at the
 * first character that cannot belong to the number, and hand the rest to a strict reader.
 * TextToLong and DateKey build on TextToReal, so its cleaning rules reach them too.
 */
#include "forms/conversions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "forms/country.h"
#include "platform/storage/decimal_text.h"

namespace forms {

namespace {

constexpr size_t kMaxRealText = 30;

void EraseAll(std::string& text, char c) {
  std::erase(text, c);
}

void EraseLeading(std::string& text, std::string_view chars) {
  // When the text holds nothing but these characters the search returns npos, which min turns into
  // the whole length, so the text becomes empty.
  text.erase(0, std::min(text.find_first_not_of(chars), text.size()));
}

void CutAt(std::string& text, size_t position) {
  // A failed find can be passed in directly: npos is beyond the text and cuts nothing.
  if (position < text.size()) text.erase(position);
}

// The whole text as a signed decimal integer ("-" then digits), saturated to 64 bits.
bool ReadInteger(std::string_view text, int64_t& value) {
  bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty()) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    // Digits that would overflow are dropped. The value is by then above 9e17, so the clamp in
    // TextToInt still reaches the 16-bit limit.
    if (value < std::numeric_limits<int64_t>::max() / 10) value = value * 10 + (c - '0');
  }
  if (negative) value = -value;
  return true;
}

// The whole text as a decimal number: an optional '-', digits, and at most one point
// followed by digits.
bool ReadDecimal(std::string_view text, double& value) {
  std::string_view digits = text.substr(!text.empty() && text.front() == '-' ? 1 : 0);
  size_t point = digits.find('.');
  std::string_view whole = digits.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? "" : digits.substr(point + 1);
  auto allDigits = [](std::string_view part) {
    return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (whole.empty() || !allDigits(whole) || !allDigits(fraction)) return false;
  if (point != std::string_view::npos && fraction.empty()) return false;
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ptr == text.data() + text.size();
}

}  // namespace

int16_t TextToInt(std::string_view source) {
  std::string text(source);
  if (text.empty()) return 0;
  EraseLeading(text, " ");
  if (!text.empty() && text.front() == '+') text.erase(0, 1);
  EraseLeading(text, " ");
  // The decimal point stays in the text, so the cut below drops the fraction: with point '.',
  // "1,234.56" becomes "1234.56" and then 1234.
  EraseAll(text, Country().DecimalPoint == '.' ? ',' : '.');
  if (size_t dollar = text.find('$'); dollar != std::string::npos) text.erase(dollar, 1);
  CutAt(text, text.find(' '));
  // A minus further in survives this cut and ReadInteger then refuses the text: "12-3" gives 0
  // here, but 12 in TextToReal.
  CutAt(text, text.find_first_not_of("0123456789-"));
  int64_t value = 0;
  if (text.empty() || !ReadInteger(text, value)) return 0;
  return static_cast<int16_t>(std::clamp<int64_t>(value, -32768, 32767));
}

double TextToReal(std::string_view source) {
  const char point = Country().DecimalPoint;
  std::string text(source);
  if (text.empty()) return 0;
  EraseAll(text, '$');
  EraseLeading(text, " +");
  if (!text.empty() && text.front() == '-') {
    EraseLeading(text, " +-");
    if (text.empty()) return 0;
    // ReadDecimal needs a digit before the point, and the later test for a leading point would see
    // the minus instead: "-.5" becomes "-0.5".
    if (text.front() == point) text.insert(0, "0");
    text.insert(0, "-");
  }
  if (point == '.') {
    EraseAll(text, ',');
  } else {
    // Separators go before the country's point becomes '.', or the new point would be erased with
    // them: "1.234,5" becomes "1234,5", then "1234.5".
    EraseAll(text, '.');
    if (size_t first = text.find(point); first != std::string::npos) text[first] = '.';
  }
  if (text.empty()) return 0;
  if (text.front() == '.') text.insert(0, "0");
  CutAt(text, text.find(' '));
  if (text.empty()) return 0;
  CutAt(text, text.find_first_not_of("0123456789.-"));
  CutAt(text, text.find('-', 1));
  if (!text.empty() && text.back() == '.') text.pop_back();
  double value = 0;
  if (text.empty() || !ReadDecimal(text, value)) return 0;
  return value;
}

int32_t TextToLong(std::string_view text) {
  double value = std::trunc(TextToReal(text));
  // Clamped before the cast, because casting a double outside the 32-bit range is undefined.
  return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

std::string RealToText(double r, int width, int decimals) {
  decimals = std::clamp(decimals, 0, static_cast<int>(kMaxRealText));
  // Rounded as the table engine writes numbers, so a field shows what a save stores.
  std::string number = platform::DecimalText(r, decimals);
  // A number too long for any field is cut; it then shows as asterisks.
  CutAt(number, kMaxRealText);
  if (Country().DecimalPoint != '.' && decimals >= 1)
    if (size_t first = number.find('.'); first != std::string::npos)
      number[first] = Country().DecimalPoint;
  if (static_cast<int>(number.size()) < width) number.insert(0, width - number.size(), ' ');
  return number;
}

double DateKey(std::string_view date) {
  auto part = [&](size_t position) {
    return position < date.size() ? std::string(date.substr(position, 2)) : std::string();
  };
  bool monthFirst = Country().CountryCode == 0;
  std::string month = part(monthFirst ? 0 : 3);
  std::string day = part(monthFirst ? 3 : 0);
  // Year first makes the numbers sort as the dates do: 12/31/99 in country 0 and 31.12.99 in
  // country 5 both give 991231. A blank date gives 0.
  return TextToReal(part(6) + month + day);
}

}  // namespace forms
