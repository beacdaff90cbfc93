/*
 * Converts each of the 256 codes singly through two iconv descriptors, one to UTF-32 and one to
 * UTF-8, and fills the table with both results.
 */
#include "glibc_cp437.h"

#include <iconv.h>

namespace {

// The one code `code` converted by `cd`; empty when iconv refuses it.
std::string Converted(iconv_t cd, unsigned char code) {
  char in[1] = {static_cast<char>(code)};
  char out[8];
  char* inAt = in;
  char* outAt = out;
  size_t inLeft = 1, outLeft = sizeof out;
  // Puts the descriptor back in its initial state, so that one code's conversion cannot affect the
  // next.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &inAt, &inLeft, &outAt, &outLeft) == static_cast<size_t>(-1)) return "";
  return std::string(out, sizeof out - outLeft);
}

}  // namespace

bool LoadGlibcCp437(GlibcCp437& table) {
  iconv_t toUtf32 = iconv_open("UTF-32LE", "CP437");
  if (toUtf32 == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_t toUtf8 = iconv_open("UTF-8", "CP437");
  if (toUtf8 == reinterpret_cast<iconv_t>(-1)) {
    iconv_close(toUtf32);
    return false;
  }
  bool whole = true;
  for (int code = 0; code < 256; ++code) {
    std::string utf32 = Converted(toUtf32, static_cast<unsigned char>(code));
    table.Utf8[code] = Converted(toUtf8, static_cast<unsigned char>(code));
    // A gap is only noted, and the loop goes on to fill the other codes.
    if (utf32.size() != 4 || table.Utf8[code].empty()) whole = false;
    char32_t ch = 0;
    // The low byte comes first, so this reads from the end: C7 00 00 00 becomes 0xC7.
    for (size_t i = utf32.size(); i-- > 0;) ch = ch << 8 | static_cast<unsigned char>(utf32[i]);
    table.Unicode[code] = ch;
  }
  iconv_close(toUtf32);
  iconv_close(toUtf8);
  return whole;
}
