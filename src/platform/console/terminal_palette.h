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
  Indexed88,   // rxvt-unicode's 88-colour entries 16-87 (a cube of four levels, eight greys)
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

// Entry `index` (16-87) of the 88-colour palette: the cube of four levels (0, 139, 205,
// 255) from 16, then 8 greys (46, 92, 115, 139, 162, 185, 208, 231) from 80; and the entry
// of 16-87 nearest to `colour`.
Rgb Palette88Entry(int index);
int NearestPalette88Entry(Rgb colour);

// What the environment and the terminal's entry tell of the colours it takes.
struct ColourFacts {
  const char* Forced = nullptr;        // VELDCONF_COLORS: "16", "256" or "direct"; null: unset
  const char* ColorTerm = nullptr;     // COLORTERM; null when not set
  bool RgbFlag = false;                // the entry has the RGB or Tc flag
  int Colours = 8;                     // the entry's colors
  std::string Term;                    // TERM
  bool UnderScreen = false;            // GNU screen, which passes no direct colour on
  const char* XtermVersion = nullptr;  // XTERM_VERSION ("XTerm(379)"); null when not set
  // What the terminal answered when asked (terminal_answers.h); -1 and false: not asked,
  // or no answer.
  int Kind = -1, Version = -1;  // secondary device attributes: Pp and Pv
  bool Has256 = false;          // it told the colour of palette entry 255
};

// Whether the facts known before asking the terminal settle the depth: asking can only
// add colours where they give the terminal's sixteen or 88.
bool DepthSettled(ColourDepth depth);

// The depth the program sends: VELDCONF_COLORS when it names one; else direct colour where
// COLORTERM is truecolor or 24bit, the entry has RGB or Tc, TERM names a terminal family
// known to take it, or xterm says it is one that does (XTERM_VERSION or its secondary
// device attributes, patch 331 on), outside GNU screen, which does not; else 256 colours
// where the entry has them, xterm, PuTTY or mosh answered, or the terminal told the colour
// of entry 255; else 88 where the entry has them; else the terminal's sixteen.
ColourDepth ChooseColourDepth(const ColourFacts& facts);

// The SGR parameters that make PC colour `colour` (0-15) the foreground, or (`background`)
// the background, at a depth other than Sixteen: "38;2;0;0;170", "48;5;19".
std::string ColourParameters(ColourDepth depth, int colour, bool background);

}  // namespace platform
