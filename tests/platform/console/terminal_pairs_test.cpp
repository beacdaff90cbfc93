// The terminal's own sixteen colours chosen pair by pair: in xterm's default palette the
// menu bar and the selected button keep at least the PC's contrast, and in a palette that
// is the PC's own nothing changes.
#include "platform/console/terminal_pairs.h"

#include <gtest/gtest.h>

namespace {

using platform::AnsiPair;
using platform::AnsiPalette;
using platform::Contrast;

double PcContrast(int attr) {
  return Contrast(platform::kPcPalette[attr & 15], platform::kPcPalette[(attr >> 4) & 7]);
}

TEST(TerminalPairs, ThePairsOfTheScreensKeepThePcsContrast) {
  // Menu bar (white on light grey), menu items (white on blue), the selected and the other
  // buttons (yellow on green, white on red), the hint (light cyan on blue), the backdrop
  // (light blue on light grey), the fields (black on light grey), the report (yellow on
  // black).
  const int attrs[] = {0x7F, 0x1F, 0x2E, 0x4F, 0x1B, 0x79, 0x70, 0x0E};
  for (const AnsiPalette& palette : {platform::kXtermPalette, platform::kPuttyPalette}) {
    auto pairs = platform::SixteenColourPairs({palette}, true);
    for (int attr : attrs) {
      AnsiPair pair = pairs[attr];
      double seen = Contrast(palette[pair.Fg], palette[pair.Bg]);
      EXPECT_GE(seen, std::min(PcContrast(attr), 4.5) * 0.999)
          << "attribute " << std::hex << attr << " shows " << int(pair.Fg) << " on "
          << int(pair.Bg);
      EXPECT_EQ(pair.Bg, platform::AnsiOfPc((attr >> 4) & 7))
          << "attribute " << std::hex << attr << ": a window's fill would change colour";
    }
  }
}

TEST(TerminalPairs, ThePcsOwnPaletteKeepsEveryPair) {
  auto pairs = platform::SixteenColourPairs({platform::kVgaPalette}, true);
  for (int attr = 0; attr < 256; ++attr) {
    EXPECT_EQ(pairs[attr], (AnsiPair{static_cast<uint8_t>(platform::AnsiOfPc(attr & 15)),
                                     static_cast<uint8_t>(platform::AnsiOfPc((attr >> 4) & 7))}))
        << "attribute " << attr;
  }
}

TEST(TerminalPairs, XtermsMenuBarGetsADarkerText) {
  // White on xterm's light grey is 1.26:1; dark grey on it is 3.2:1, the bar stays grey.
  auto pairs = platform::SixteenColourPairs({platform::kXtermPalette}, true);
  EXPECT_EQ(pairs[0x7F], (AnsiPair{8, 7}));
  EXPECT_EQ(pairs[0xFF], pairs[0x7F]) << "blink changes no colour";
}

}  // namespace
