#include "terminal_text.h"

namespace bench {

namespace {

bool InRange(char c, int low, int high) {
  auto u = static_cast<unsigned char>(c);
  return u >= low && u <= high;
}

// Where the escape sequence starting at `at` (an ESC) ends: one past its last byte.
size_t SkipEscape(const std::string& bytes, size_t at) {
  size_t i = at + 1;
  if (i >= bytes.size()) return i;
  if (bytes[i] == '[') {  // CSI: parameters, intermediates, one final byte
    ++i;
    while (i < bytes.size() && InRange(bytes[i], 0x20, 0x3F)) ++i;
    return i + 1;
  }
  if (bytes[i] == ']' || bytes[i] == 'P') {  // OSC or DCS: up to BEL or ESC backslash
    for (++i; i < bytes.size(); ++i) {
      if (bytes[i] == '\a') return i + 1;
      if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '\\') return i + 2;
    }
    return i;
  }
  while (i < bytes.size() && InRange(bytes[i], 0x20, 0x2F)) ++i;  // e.g. ESC ( B
  return i + 1;
}

}  // namespace

std::string PlainText(const std::string& bytes) {
  std::string text;
  for (size_t i = 0; i < bytes.size();) {
    if (bytes[i] == '\x1b') {
      i = SkipEscape(bytes, i);
    } else {
      if (!InRange(bytes[i], 0x00, 0x1F) && bytes[i] != '\x7f') text += bytes[i];
      ++i;
    }
  }
  return text;
}

}  // namespace bench
