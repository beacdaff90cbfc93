#include "screen/letter_case.h"

#include <array>
#include <utility>

#include "platform/storage/ascii_case.h"

namespace screen {

namespace {
// The code page 437 letters that have both cases: small, capital.
constexpr std::array<std::pair<uint8_t, uint8_t>, 8> kAccentedLetters = {{
    {0x84, 0x8E},  // a diaeresis
    {0x94, 0x99},  // o diaeresis
    {0x81, 0x9A},  // u diaeresis
    {0xA4, 0xA5},  // n tilde
    {0x82, 0x90},  // e acute
    {0x86, 0x8F},  // a ring
    {0x87, 0x80},  // c cedilla
    {0x91, 0x92},  // ae
}};

uint8_t LowCaseChar(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c - 'A' + 'a');
  for (const auto& [small, capital] : kAccentedLetters) {
    if (c == capital) return small;
  }
  return c;
}
}  // namespace

uint8_t UpCaseChar(uint8_t c) {
  if (c < 0x80) return platform::AsciiUpper(c);
  for (const auto& [small, capital] : kAccentedLetters) {
    if (c == small) return capital;
  }
  return c;
}

void UpperString(std::string& s) {
  for (char& c : s) c = static_cast<char>(UpCaseChar(static_cast<uint8_t>(c)));
}

void LowerString(std::string& s) {
  for (char& c : s) c = static_cast<char>(LowCaseChar(static_cast<uint8_t>(c)));
}

}  // namespace screen
