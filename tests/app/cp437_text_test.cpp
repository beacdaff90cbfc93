// The tables' code page 437 texts as the UTF-8 of a command line or a settings file, held to
// glibc's iconv for every code that iconv names as a character.
#include "app/cp437_text.h"

#include <gtest/gtest.h>

#include <string>

#include "glibc_cp437.h"

namespace {

TEST(Cp437Text, EveryCharacterIsGlibcsUtf8BothWays) {
  GlibcCp437 glibc;
  if (!LoadGlibcCp437(glibc)) GTEST_SKIP() << "this system's iconv has no CP437 to compare with";
  for (int code = 0x20; code < 256; ++code) {
    if (code == 0x7F) continue;  // a control to iconv, the PC's picture to the screens
    const std::string byte(1, static_cast<char>(code));
    EXPECT_EQ(app::Utf8FromCp437(byte), glibc.Utf8[code]) << "code " << code << " shown";
    std::string back, bad;
    EXPECT_TRUE(app::Cp437FromUtf8(glibc.Utf8[code], back, bad)) << "code " << code << ": " << bad;
    EXPECT_EQ(back, byte) << "code " << code << " typed";
  }
}

}  // namespace
