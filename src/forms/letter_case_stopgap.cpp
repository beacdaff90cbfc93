// Code page 437 upper case for the form layer until the keyboard layer's own UpCaseChar is
// linked in: a weak definition, so the keyboard layer's definition replaces it.
#include <cstdint>

#include "screen/input.h"

[[gnu::weak]] uint8_t UpCaseChar(uint8_t c) {
  static constexpr uint8_t kLetters[][2] = {{0x84, 0x8E}, {0x94, 0x99}, {0x81, 0x9A}, {0xA4, 0xA5},
                                            {0x82, 0x90}, {0x86, 0x8F}, {0x87, 0x80}, {0x91, 0x92}};
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 'A');
  for (const auto& pair : kLetters)
    if (pair[0] == c) return pair[1];
  return c;
}
