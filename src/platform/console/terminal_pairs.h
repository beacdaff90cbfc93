// The terminal's own sixteen colours, chosen pair by pair. Where a terminal takes nothing
// but its sixteen, its palette is not the PC's: xterm's light grey is nearly white, so
// the menu bar (white on light grey) and the selected button (yellow on green) all but
// vanish. Each attribute is therefore sent as the pair of the terminal's colours nearest
// the PC's pair that still keeps at least the PC's contrast, in the terminal's palette
// when it told it, else in each of the default palettes it may have.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/console/terminal_palette.h"

namespace platform {

// Sixteen colours in ANSI order (0 black, 1 red ... 7 white, 8-15 their bright forms).
using AnsiPalette = std::array<Rgb, 16>;

// The default palettes of xterm (and of rxvt-unicode, GNU screen and mosh in it), of
// PuTTY, and of a VGA (the Linux console).
extern const AnsiPalette kXtermPalette, kPuttyPalette, kVgaPalette;

// Relative luminance (0 black to 1 white) and the contrast ratio of two colours (1 to 21).
double Luminance(Rgb colour);
double Contrast(Rgb a, Rgb b);

// The ANSI colour of PC colour `pc` (0-15): PC 1 is blue, ANSI 1 is red.
int AnsiOfPc(int pc);

struct AnsiPair {
  uint8_t Fg = 7, Bg = 0;  // ANSI colours 0-15
  bool operator==(const AnsiPair&) const = default;
};

// For each attribute byte, the foreground and background to send: the PC's own colours
// where they keep the PC pair's contrast (or 4.5:1, where the PC's is higher) in every
// palette of `palettes`; else the foreground nearest the PC's that does; else the pair
// nearest them that does (the one of most contrast where none does). Backgrounds 8-15
// are chosen only with `bright_backgrounds` (SGR 100-107).
std::array<AnsiPair, 256> SixteenColourPairs(const std::vector<AnsiPalette>& palettes,
                                             bool bright_backgrounds);

}  // namespace platform
