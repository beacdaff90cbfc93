/*
 * Upper-cases a-z; the byte and string overloads go through the char one.
 */
#include "platform/storage/ascii_case.h"

namespace platform {

char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

uint8_t AsciiUpper(uint8_t c) {
  // Without the inner cast this overload would call itself endlessly.
  return static_cast<uint8_t>(AsciiUpper(static_cast<char>(c)));
}

std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

}  // namespace platform
