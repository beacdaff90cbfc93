#include "platform/storage/decimal_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace platform {
namespace {

constexpr int kMaxDecimals = 30;

// Adds one to the last digit of `digits` (all '0' to '9'), carrying; "99" becomes "100".
void AddOneToLastDigit(std::string& digits) {
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(0, 1, '1');
}

}  // namespace

std::string DecimalText(double value, int decimals) {
  decimals = std::clamp(decimals, 0, kMaxDecimals);
  // The shortest fixed text that reads back as `value`: at most 309 integer digits, or a
  // fraction of at most 324 digits for the smallest doubles.
  char shortest[400];
  auto [end, error] =
      std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::fixed);
  if (error != std::errc()) return "0";
  std::string_view text(shortest, static_cast<size_t>(end - shortest));
  if (!std::isfinite(value)) return std::string(text);
  bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  size_t point = text.find('.');
  std::string whole(text.substr(0, point));
  std::string fraction(point == std::string_view::npos ? "" : text.substr(point + 1));

  // Kept digits, then the rounding on the first digit dropped: a 5 there is at least half.
  bool roundUp = fraction.size() > static_cast<size_t>(decimals) &&
                 fraction[static_cast<size_t>(decimals)] >= '5';
  fraction.resize(static_cast<size_t>(decimals), '0');
  std::string digits = whole + fraction;
  if (roundUp) AddOneToLastDigit(digits);

  bool zero = digits.find_first_not_of('0') == std::string::npos;
  std::string out = negative && !zero ? "-" : "";
  out += digits.substr(0, digits.size() - fraction.size());
  if (decimals > 0) out += "." + digits.substr(digits.size() - fraction.size());
  return out;
}

}  // namespace platform
