// Code page 437 as glibc's iconv has it: a table of the code page that this system's own
// tables did not write, to hold them to.
#pragma once

#include <array>
#include <string>

// The Unicode character iconv gives for each of the 256 codes, as UTF-32 and as UTF-8.
// iconv names the codes 0x00-0x1F and 0x7F as the control characters they are; the PC's
// screen shows a picture for each. False when this iconv has no CP437.
struct GlibcCp437 {
  std::array<char32_t, 256> Unicode{};
  std::array<std::string, 256> Utf8;
};
bool LoadGlibcCp437(GlibcCp437& table);
