// How the PC's sixteen colours reach a terminal. A terminal's own sixteen colours are the
// user's theme's: Konsole's default theme draws white and bright white almost alike, so the
// menu's highlighted item vanished there. Where the terminal takes more, the program sends
// the PC's colours themselves: as RGB values (direct colour), or as the nearest entries of
// the fixed part of the 256-colour palette (the 6x6x6 cube and the grey ramp, 16-255),
// which no theme changes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace platform {

enum class ColourDepth {
  Sixteen,     // the terminal's own sixteen colours (SGR 30-37, 90-97, 40-47)
  Indexed256,  // 256-colour palette entries 16-255 (SGR 38;5;n, 48;5;n)
  Direct,      // RGB values (SGR 38;2;r;g;b, 48;2;r;g;b)
};

struct Rgb {
  uint8_t R = 0, G = 0, B = 0;
  bool operator==(const Rgb&) const = default;
};

// The colours of a VGA in text mode, by PC colour number (brown's green is half that of
// yellow's, as the CGA's monitors showed it).
extern const std::array<Rgb, 16> kPcPalette;

// Entry `index` (16-255) of the 256-colour palette as xterm defines it: the cube of six
// levels (0, 95, 135, 175, 215, 255) from 16, then 24 greys (8, 18 ... 238) from 232.
Rgb PaletteEntry(int index);

// The entry of 16-255 nearest to `colour` (by distance in RGB; the first of equals).
int NearestPaletteEntry(Rgb colour);

// What the environment and the terminal's entry tell of the colours it takes.
struct ColourFacts {
  const char* Forced = nullptr;     // VELDCONF_COLORS: "16", "256" or "direct"; null: unset
  const char* ColorTerm = nullptr;  // COLORTERM; null when not set
  bool RgbFlag = false;             // the entry has the RGB or Tc flag
  int Colours = 8;                  // the entry's colors
  std::string Term;                 // TERM
  bool UnderScreen = false;         // GNU screen, which passes no direct colour on
};

// The depth the program sends: VELDCONF_COLORS when it names one; else direct colour where
// COLORTERM is truecolor or 24bit, the entry has RGB or Tc, or TERM names a terminal family
// known to take it (outside GNU screen, which does not); else 256 colours where the entry
// has them; else the terminal's sixteen.
ColourDepth ChooseColourDepth(const ColourFacts& facts);

// The SGR parameters that make PC colour `colour` (0-15) the foreground, or (`background`)
// the background, at a depth other than Sixteen: "38;2;0;0;170", "48;5;19".
std::string ColourParameters(ColourDepth depth, int colour, bool background);

}  // namespace platform
