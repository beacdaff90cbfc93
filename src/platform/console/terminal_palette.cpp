/*
 * Decides how many colours the terminal is sent and spells the PC's sixteen colours at that depth.
 * ChooseColourDepth picks the depth from the facts passed in. ColourParameters then looks the
 * colour up in kPcPalette and writes its RGB values, or searches the 256-colour palette for the
 * closest entry. Nothing is cached, so each indexed request repeats the search.
 */
#include "platform/console/terminal_palette.h"

#include <cstring>
#include <string_view>

namespace platform {
namespace {

// Terminals that take direct colour whatever their entry says (several borrow the entry of
// xterm-256color, which does not say so). VTE (GNOME Terminal, xfce4-terminal) and Konsole
// also set COLORTERM, which ssh and su often drop on the way.
constexpr const char* kDirectFamilies[] = {"xterm-kitty", "kitty",   "alacritty",    "foot",
                                           "wezterm",     "ghostty", "contour",      "konsole",
                                           "vte",         "iterm2",  "xterm-ghostty"};

constexpr uint8_t kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

bool InFamily(std::string_view term, std::string_view family) {
  // The name must end or go on with '-': "foot-extra" is of family "foot", "footer" is not.
  return term.substr(0, family.size()) == family &&
         (term.size() == family.size() || term[family.size()] == '-');
}

bool Is(const char* text, const char* value) {
  return text != nullptr && std::strcmp(text, value) == 0;
}

int Square(int value) {
  return value * value;
}

}  // namespace

const std::array<Rgb, 16> kPcPalette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

Rgb PaletteEntry(int index) {
  if (index >= 232) {
    // Index 255 gives 238, so the byte cannot overflow.
    auto grey = static_cast<uint8_t>(8 + 10 * (index - 232));
    return {grey, grey, grey};
  }
  // Index must be at least 16, or the subscripts turn negative. For 130, cube is 114: levels 3, 1
  // and 0, so 175, 95, 0.
  int cube = index - 16;
  return {kCubeLevels[cube / 36], kCubeLevels[cube / 6 % 6], kCubeLevels[cube % 6]};
}

int NearestPaletteEntry(Rgb colour) {
  int best = 16, best_distance = -1;
  for (int index = 16; index < 256; ++index) {
    Rgb entry = PaletteEntry(index);
    int distance =
        Square(entry.R - colour.R) + Square(entry.G - colour.G) + Square(entry.B - colour.B);
    // Strictly less, so the lowest index wins a tie. Brown (170, 85, 0) lands on 130 at distance
    // 125.
    if (best_distance < 0 || distance < best_distance) {
      best = index;
      best_distance = distance;
    }
  }
  return best;
}

ColourDepth ChooseColourDepth(const ColourFacts& facts) {
  // A forced value outranks even the screen limit; an unrecognised one falls through to detection.
  if (Is(facts.Forced, "16")) return ColourDepth::Sixteen;
  if (Is(facts.Forced, "256")) return ColourDepth::Indexed256;
  if (Is(facts.Forced, "direct")) return ColourDepth::Direct;
  // GNU screen 4 takes 256 colours at most; the COLORTERM it passes on is the outer
  // terminal's.
  if (!facts.UnderScreen) {
    if (Is(facts.ColorTerm, "truecolor") || Is(facts.ColorTerm, "24bit") || facts.RgbFlag) {
      return ColourDepth::Direct;
    }
    for (const char* family : kDirectFamilies) {
      if (InFamily(facts.Term, family)) return ColourDepth::Direct;
    }
  }
  // Also reached under screen, where direct colour was skipped.
  return facts.Colours >= 256 ? ColourDepth::Indexed256 : ColourDepth::Sixteen;
}

std::string ColourParameters(ColourDepth depth, int colour, bool background) {
  std::string out = background ? "48" : "38";
  Rgb rgb = kPcPalette[static_cast<size_t>(colour & 0x0F)];
  if (depth == ColourDepth::Direct) {
    return out + ";2;" + std::to_string(rgb.R) + ";" + std::to_string(rgb.G) + ";" +
           std::to_string(rgb.B);
  }
  // Any depth but Direct ends here, so Sixteen must not be passed.
  return out + ";5;" + std::to_string(NearestPaletteEntry(rgb));
}

}  // namespace platform
