// Letter case as DOS and dBase fold names: only the ASCII letters a-z. A byte above 127 is a
// code page 437 character (or part of one) and keeps its case, whatever the host locale
// would make of it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

char AsciiUpper(char c);
uint8_t AsciiUpper(uint8_t c);
std::string AsciiUpper(std::string_view text);

}  // namespace platform
