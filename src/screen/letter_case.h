// The letter case of code page 437, for comparing keys and texts.
#pragma once

#include <cstdint>
#include <string>

namespace screen {

// Letter case of code page 437: a-z and the eight accented letters that have a capital.
uint8_t UpCaseChar(uint8_t c);
void UpperString(std::string& s);
void LowerString(std::string& s);

}  // namespace screen
