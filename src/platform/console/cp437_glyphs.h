// Code page 437 as a terminal shows it: the PC glyph of every code as a Unicode character,
// the nearest line-drawing or ASCII character for terminals that cannot show Unicode, and
// the way back from a typed Unicode character to its code.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The Unicode character the PC shows for `code`; 0 and 32 are both a blank (U+0020).
char32_t Cp437ToUnicode(uint8_t code);

// The UTF-8 bytes of a Unicode character.
std::string Utf8Encode(char32_t ch);

// The nearest ASCII character (0x20..0x7E) for a code, for terminals without Unicode.
char Cp437ToAscii(uint8_t code);

// The VT100 line-drawing character (the key of the terminal's acsc table) for box drawing,
// shades, blocks and the few symbols that set holds; 0 when the code has none.
char Cp437ToLineDrawing(uint8_t code);

// The code for a typed Unicode character: ASCII 0x20..0x7E as itself, the upper half from
// its glyph; -1 when the code page has no such character.
int Cp437FromUnicode(char32_t ch);

}  // namespace platform
