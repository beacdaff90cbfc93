#include "app/cp437_text.h"

#include <cstdint>
#include <cstdio>

#include "platform/console/cp437_glyphs.h"

namespace app {

namespace {

// The length of the UTF-8 sequence that starts with `lead`; 0 for a byte that starts none.
size_t SequenceLength(uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Decodes the character at `at`; -1 when the bytes there are not well-formed UTF-8
// (a continuation byte missing, an overlong form, a surrogate, beyond U+10FFFF).
int32_t DecodeAt(std::string_view text, size_t at, size_t length) {
  uint8_t lead = static_cast<uint8_t>(text[at]);
  if (length == 1) return lead;
  if (at + length > text.size()) return -1;
  int32_t ch = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    uint8_t next = static_cast<uint8_t>(text[at + i]);
    if ((next & 0xC0) != 0x80) return -1;
    ch = (ch << 6) | (next & 0x3F);
  }
  static constexpr int32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (ch < kLeast[length] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return -1;
  return ch;
}

// The control codes 1 to 31 and 127, shown as glyphs on the PC: show prints a label that
// holds them (written by the screens, which type 28 to 31 as characters, or by another
// program) with those glyphs, and set takes the glyphs back as the codes, so that what show
// prints always goes back. -1 for any other character. (Code 0 shows as a blank, and is
// taken back as one.)
int ControlCodeOfGlyph(char32_t ch) {
  for (uint8_t code = 1; code < 0x20; ++code)
    if (platform::Cp437ToUnicode(code) == ch) return code;
  if (platform::Cp437ToUnicode(0x7F) == ch) return 0x7F;
  return -1;
}

}  // namespace

std::string Utf8FromCp437(std::string_view text) {
  std::string out;
  for (char c : text)
    out += platform::Utf8Encode(platform::Cp437ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

bool Cp437FromUtf8(std::string_view text, std::string& out, std::string& bad) {
  out.clear();
  for (size_t at = 0; at < text.size();) {
    size_t length = SequenceLength(static_cast<uint8_t>(text[at]));
    int32_t ch = length == 0 ? -1 : DecodeAt(text, at, length);
    if (ch < 0) {
      // The lead byte and the continuation bytes that came with it, not the letters after.
      size_t count = 1;
      while (count < length && at + count < text.size() &&
             (static_cast<uint8_t>(text[at + count]) & 0xC0) == 0x80)
        ++count;
      bad = std::string(text.substr(at, count));
      return false;
    }
    int code = platform::Cp437FromUnicode(static_cast<char32_t>(ch));
    if (code < 0) code = ControlCodeOfGlyph(static_cast<char32_t>(ch));
    if (code < 0) {
      bad = std::string(text.substr(at, length));
      return false;
    }
    out += static_cast<char>(code);
    at += length;
  }
  return true;
}

bool IsUtf8(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    size_t length = SequenceLength(static_cast<uint8_t>(text[at]));
    if (length == 0 || DecodeAt(text, at, length) < 0) return false;
    at += length;
  }
  return true;
}

std::string HexBytes(std::string_view bytes) {
  std::string out = bytes.size() == 1 ? "byte" : "bytes";
  for (char c : bytes) {
    char hex[8];
    std::snprintf(hex, sizeof hex, " 0x%02X", static_cast<uint8_t>(c));
    out += hex;
  }
  return out;
}

}  // namespace app
