// Code page 437 on a terminal: the PC glyphs as Unicode, and the fallbacks.
#include <gtest/gtest.h>

#include <set>

#include "glibc_cp437.h"
#include "platform/console/cp437_glyphs.h"
#include "platform/console/terminal_output.h"

using platform::Cp437ToUnicode;

TEST(Cp437Glyphs, SpotChecks) {
  const std::pair<uint8_t, char32_t> cases[] = {
      {0x00, U' '}, {0x01, U'☺'}, {0x02, U'☻'}, {0x03, U'♥'}, {0x0F, U'☼'}, {0x1F, U'▼'},
      {0x20, U' '}, {0x41, U'A'}, {0x7F, U'⌂'}, {0x80, U'Ç'}, {0x9E, U'₧'}, {0xB0, U'░'},
      {0xB5, U'╡'}, {0xC6, U'╞'}, {0xC9, U'╔'}, {0xCD, U'═'}, {0xDB, U'█'}, {0xE1, U'ß'},
      {0xE6, U'µ'}, {0xF9, U'∙'}, {0xFE, U'■'},
  };
  for (auto [code, glyph] : cases) {
    EXPECT_EQ(Cp437ToUnicode(code), glyph) << "code " << int(code);
  }
}

TEST(Cp437Glyphs, EveryCodeHasItsOwnGlyphAndComesBackWhenTyped) {
  std::set<char32_t> seen;
  for (int code = 1; code < 256; ++code) {
    if (code == 0x20) continue;
    EXPECT_TRUE(seen.insert(Cp437ToUnicode(static_cast<uint8_t>(code))).second)
        << "code " << code << " shares its glyph";
  }
  for (int code = 0x80; code < 256; ++code) {
    EXPECT_EQ(platform::Cp437FromUnicode(Cp437ToUnicode(static_cast<uint8_t>(code))), code);
  }
  EXPECT_EQ(platform::Cp437FromUnicode(U'€'), -1);
}

// Every code against glibc's iconv, a table this system did not write. Where iconv gives a
// control character (0x00-0x1F, 0x7F) the PC shows a picture instead, from its character
// chart: those are held to the chart here.
TEST(Cp437Glyphs, EveryCodeIsGlibcsCodePage437OrThePcsPicture) {
  GlibcCp437 glibc;
  if (!LoadGlibcCp437(glibc)) GTEST_SKIP() << "this system's iconv has no CP437 to compare with";
  const char32_t kPictures[33] = {
      U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙',
      U'♂', U'♀', U'♪', U'♫', U'☼', U'►', U'◄', U'↕', U'‼', U'¶', U'§',
      U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼', U'⌂',
  };
  for (int code = 0; code < 256; ++code) {
    const auto byte = static_cast<uint8_t>(code);
    const bool control = code < 0x20 || code == 0x7F;
    if (control) {
      EXPECT_EQ(glibc.Unicode[code], static_cast<char32_t>(code)) << "iconv's control " << code;
      EXPECT_EQ(Cp437ToUnicode(byte), kPictures[code == 0x7F ? 32 : code]) << "code " << code;
      continue;
    }
    EXPECT_EQ(Cp437ToUnicode(byte), glibc.Unicode[code])
        << "code 0x" << std::hex << code << ": U+" << uint32_t(Cp437ToUnicode(byte))
        << " where iconv has U+" << uint32_t(glibc.Unicode[code]);
    EXPECT_EQ(platform::Cp437FromUnicode(glibc.Unicode[code]), code)
        << "U+" << std::hex << uint32_t(glibc.Unicode[code]) << " typed";
  }
}

TEST(Cp437Glyphs, Utf8Bytes) {
  platform::GlyphSet set = platform::MakeGlyphs(true, "");
  EXPECT_EQ(set.Bytes[0xB0], "\xE2\x96\x91");
  EXPECT_EQ(set.Bytes[0x82], "\xC3\xA9");
  EXPECT_EQ(set.Bytes[0x00], " ");
  EXPECT_EQ(set.Bytes['A'], "A");
  EXPECT_FALSE(set.LineDrawing[0xC9]);
}

TEST(Cp437Glyphs, WithoutUtf8LinesUseTheLineDrawingSetAndTheRestAscii) {
  const std::string acsc = "``aaffggjjkkllmmnnooqqssttuuvvwwxx~~";
  platform::GlyphSet set = platform::MakeGlyphs(false, acsc);
  struct Case {
    uint8_t Code;
    const char* Bytes;
    bool LineDrawing;
  };
  const Case cases[] = {
      {0xC9, "l", true},  {0xCD, "q", true},  {0xBA, "x", true},  {0xB0, "a", true},
      {0xC5, "n", true},  {0x82, "e", false}, {0x9A, "U", false}, {0x01, "o", false},
      {0xE3, "p", false},  // pi is in the set, but not in this terminal's table
  };
  for (const auto& c : cases) {
    EXPECT_EQ(set.Bytes[c.Code], c.Bytes) << "code " << int(c.Code);
    EXPECT_EQ(set.LineDrawing[c.Code], c.LineDrawing) << "code " << int(c.Code);
  }
  platform::GlyphSet plain = platform::MakeGlyphs(false, "");
  // The blocks of a button's shadow have no character here: blanks in their colour.
  for (uint8_t block : {0xDB, 0xDC, 0xDD, 0xDE, 0xDF}) {
    EXPECT_EQ(plain.Bytes[block], " ") << "code " << int(block);
    EXPECT_TRUE(plain.Inverse[block]) << "code " << int(block);
    EXPECT_FALSE(set.Inverse[block] && set.LineDrawing[block]) << "code " << int(block);
  }
  EXPECT_FALSE(platform::MakeGlyphs(false, "00").Inverse[0xDB])
      << "the set's block, where it has one";
  EXPECT_FALSE(platform::MakeGlyphs(true, "").Inverse[0xDC]) << "UTF-8 has the half block";
  EXPECT_EQ(plain.Bytes[0xC9], "+");
  EXPECT_EQ(plain.Bytes[0xCD], "=");
  EXPECT_EQ(plain.Bytes[0xB3], "|");
  EXPECT_EQ(plain.Bytes[0xC4], "-");
  for (int code = 0; code < 256; ++code) {
    unsigned char c = static_cast<unsigned char>(plain.Bytes[code][0]);
    EXPECT_TRUE(plain.Bytes[code].size() == 1 && c >= 0x20 && c < 0x7F) << "code " << code;
  }
}

TEST(Cp437Glyphs, WithoutUtf8TheLocalesOwnCharactersShowAsThemselves) {
  // ISO-8859-1: the code of each character up to U+00FF, nothing beyond.
  auto latin1 = [](char32_t ch) {
    return ch < 0x100 ? std::string(1, static_cast<char>(ch)) : std::string();
  };
  const std::string acsc = "``aaffggjjkkllmmnnooqqssttuuvvwwxx~~";
  platform::GlyphSet set = platform::MakeGlyphs(false, acsc, latin1);
  struct Case {
    uint8_t Code;
    const char* Bytes;
    bool LineDrawing;
  };
  const Case cases[] = {
      {0x82, "\xE9", false},                      // e acute
      {0x81, "\xFC", false},                      // u diaeresis
      {0xE1, "\xDF", false},                      // sharp s
      {0xF8, "\xB0", false},                      // degree sign
      {0xC9, "l", true},                          // not in the set: the line-drawing set stands in
      {0xB0, "a", true},     {0x9F, "f", false},  // florin: neither, so folded to ASCII
      {'A', "A", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(set.Bytes[c.Code], c.Bytes) << "code " << int(c.Code);
    EXPECT_EQ(set.LineDrawing[c.Code], c.LineDrawing) << "code " << int(c.Code);
  }
  // A set whose bytes would reach an 8-bit terminal as controls, or that writes a
  // character in more than one byte, is not used for it.
  auto controls = [](char32_t ch) { return ch == U'\u00E9' ? std::string("\x85") : ""; };
  EXPECT_EQ(platform::MakeGlyphs(false, "", controls).Bytes[0x82], "e");
  auto wide = [](char32_t ch) { return ch == U'\u00E9' ? std::string("\xA8\xA6") : ""; };
  EXPECT_EQ(platform::MakeGlyphs(false, "", wide).Bytes[0x82], "e");
}
