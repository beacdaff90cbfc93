/*
 * Turns the raw text of a message box into lines that can be drawn. TakeDirectives strips the
 * directives out of the message in place, so it has to run before SplitBoxLines, or they would
 * show up as text. VisibleWidth then measures a single line.
 */
#include "dialogs/box_text.h"

#include <algorithm>

#include "screen/letter_case.h"

namespace dialogs {

namespace {
constexpr size_t kMaxLine = 76;
constexpr size_t kMaxTimeoutDigits = 6;
const std::string kCenterText = "centertext";
const std::string kTimeout = "timeout=";

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
}  // namespace

size_t FindDirective(const std::string& text, const std::string& directive) {
  std::string lower = text;
  screen::LowerString(lower);
  return lower.find(directive);
}

BoxDirectives TakeDirectives(std::string& msg) {
  BoxDirectives d;
  size_t at = FindDirective(msg, kCenterText);
  if (at != std::string::npos) {
    d.Centered = true;
    msg.erase(at, kCenterText.size());
  }
  at = FindDirective(msg, kTimeout);
  if (at != std::string::npos) {
    size_t first = at + kTimeout.size();
    size_t digits = 0;
    uint32_t seconds = 0;
    // Six digits at most keep the sum well within 32 bits; a seventh stays in the text.
    while (digits < kMaxTimeoutDigits && first + digits < msg.size() &&
           IsDigit(msg[first + digits])) {
      seconds = seconds * 10 + static_cast<uint32_t>(msg[first + digits] - '0');
      ++digits;
    }
    if (digits > 0) {
      d.HasTimeout = true;
      // The cast keeps the value modulo 65536: 70000 becomes 4464.
      d.TimeoutSeconds = static_cast<uint16_t>(seconds);  // a 16-bit count, as it always was
      msg.erase(at, kTimeout.size() + digits);
    }
  }
  return d;
}

std::vector<std::string> SplitBoxLines(const std::string& msg) {
  // With a separator at both ends each line lies between two of them: "a;b" becomes ";a;b;" and
  // gives two lines, and an empty message gives one empty line.
  std::string framed = (";" + msg + ";").substr(0, 255);
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t next = framed.find(';', start + 1);
    if (next == std::string::npos) break;
    lines.push_back(framed.substr(start + 1, std::min(next - start - 1, kMaxLine)));
    start = next;
  }
  return lines;
}

int VisibleWidth(const std::string& line) {
  // Without the cast, code page characters above 127 would be negative where char is signed, and
  // would not be counted.
  return static_cast<int>(
      std::count_if(line.begin(), line.end(), [](char c) { return static_cast<uint8_t>(c) > 5; }));
}

}  // namespace dialogs
