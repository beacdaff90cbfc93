// Texts of the tables, which are in code page 437, as the UTF-8 of a command line or a
// settings file, and back.
#pragma once

#include <string>
#include <string_view>

namespace app {

// The UTF-8 of a code page 437 text, each code as the glyph the PC shows for it.
std::string Utf8FromCp437(std::string_view text);
// The code page 437 text of UTF-8 `text`, taking the characters code page 437 has, the
// glyphs of the control codes 1 to 31 and 127 among them (as show prints those codes). False
// when `text` is not UTF-8 or holds another character; `bad` then holds that character (or
// the bytes that are not UTF-8).
bool Cp437FromUtf8(std::string_view text, std::string& out, std::string& bad);
// True when `text` is well-formed UTF-8.
bool IsUtf8(std::string_view text);
// Bytes that are no text, for a message: "byte 0xFF", "bytes 0xE2 0x82".
std::string HexBytes(std::string_view bytes);

}  // namespace app
