#include "platform/console/terminal_palette.h"

#include <algorithm>
#include <cstdlib>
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
constexpr uint8_t kCube88Levels[4] = {0, 139, 205, 255};
constexpr uint8_t kGreys88[8] = {46, 92, 115, 139, 162, 185, 208, 231};

// Secondary device attributes (CSI > Pp ; Pv ; Pc c) of terminals known by them: xterm
// says 41 and its patch number; PuTTY says 0;136 (an xterm patch, so that vim uses its
// mouse); mosh says 1;10.
constexpr int kXtermKind = 41;
constexpr int kXtermDirectPatch = 331;  // the first xterm that takes RGB colours

// The patch number of "XTerm(379)", -1 when the text is not of that form.
int XtermPatch(const char* version) {
  if (version == nullptr || std::strncmp(version, "XTerm(", 6) != 0) return -1;
  int patch = std::atoi(version + 6);
  return patch > 0 ? patch : -1;
}

bool Is256Answer(const ColourFacts& f) {
  return f.Has256 || f.Kind == kXtermKind || (f.Kind == 0 && f.Version == 136) ||
         (f.Kind == 1 && f.Version == 10);
}

bool InFamily(std::string_view term, std::string_view family) {
  // The name must end or go on with '-': "foot-extra" is of family "foot", "footer" is not.
  return term.substr(0, family.size()) == family &&
         (term.size() == family.size() || term[family.size()] == '-');
}

bool Is(const char* text, const char* value) {
  return text != nullptr && std::strcmp(text, value) == 0;
}

constexpr int Square(int value) {
  return value * value;
}

constexpr std::array<Rgb, 16> kPcColours = {{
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

constexpr Rgb Entry256(int index) {
  if (index >= 232) {
    auto grey = static_cast<uint8_t>(8 + 10 * (index - 232));
    return {grey, grey, grey};
  }
  int cube = index - 16;
  return {kCubeLevels[cube / 36], kCubeLevels[cube / 6 % 6], kCubeLevels[cube % 6]};
}

constexpr Rgb Entry88(int index) {
  if (index >= 80) return {kGreys88[index - 80], kGreys88[index - 80], kGreys88[index - 80]};
  int cube = index - 16;
  return {kCube88Levels[cube / 16], kCube88Levels[cube / 4 % 4], kCube88Levels[cube % 4]};
}

// The entry of 16 to `end` - 1 nearest to `colour` (by distance in RGB; the first of
// equals), `entry` giving each entry's colour.
constexpr int NearestEntry(Rgb colour, int end, Rgb (*entry)(int)) {
  int best = 16, best_distance = -1;
  for (int index = 16; index < end; ++index) {
    Rgb e = entry(index);
    int distance = Square(e.R - colour.R) + Square(e.G - colour.G) + Square(e.B - colour.B);
    if (best_distance < 0 || distance < best_distance) {
      best = index;
      best_distance = distance;
    }
  }
  return best;
}

// The nearest entries of the PC's sixteen colours, found by the compiler: searching the
// palette for each colour at every start would cost more than the rest of the colours.
constexpr std::array<uint8_t, 16> NearestOfPc(int end, Rgb (*entry)(int)) {
  std::array<uint8_t, 16> nearest{};
  for (size_t colour = 0; colour < 16; ++colour)
    nearest[colour] = static_cast<uint8_t>(NearestEntry(kPcColours[colour], end, entry));
  return nearest;
}
constexpr std::array<uint8_t, 16> kNearest256OfPc = NearestOfPc(256, Entry256);
constexpr std::array<uint8_t, 16> kNearest88OfPc = NearestOfPc(88, Entry88);

}  // namespace

const std::array<Rgb, 16> kPcPalette = kPcColours;

Rgb PaletteEntry(int index) {
  return Entry256(index);
}

int NearestPaletteEntry(Rgb colour) {
  return NearestEntry(colour, 256, Entry256);
}

Rgb Palette88Entry(int index) {
  return Entry88(index);
}

int NearestPalette88Entry(Rgb colour) {
  return NearestEntry(colour, 88, Entry88);
}

bool DepthSettled(ColourDepth depth) {
  return depth == ColourDepth::Direct || depth == ColourDepth::Indexed256;
}

ColourDepth ChooseColourDepth(const ColourFacts& facts) {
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
    // xterm's own TERM is often plain "xterm", an entry of eight colours; XTERM_VERSION is
    // xterm's, though, only where TERM is still xterm's (a terminal started from an xterm
    // inherits it).
    int patch = InFamily(facts.Term, "xterm") ? XtermPatch(facts.XtermVersion) : -1;
    if (facts.Kind == kXtermKind) patch = std::max(patch, facts.Version);
    if (patch >= kXtermDirectPatch) return ColourDepth::Direct;
    if (patch > 0) return ColourDepth::Indexed256;
  }
  if (facts.Colours >= 256 || Is256Answer(facts)) return ColourDepth::Indexed256;
  return facts.Colours == 88 ? ColourDepth::Indexed88 : ColourDepth::Sixteen;
}

std::string ColourParameters(ColourDepth depth, int colour, bool background) {
  std::string out = background ? "48" : "38";
  if (depth == ColourDepth::Direct) {
    Rgb rgb = kPcPalette[static_cast<size_t>(colour & 0x0F)];
    return out + ";2;" + std::to_string(rgb.R) + ";" + std::to_string(rgb.G) + ";" +
           std::to_string(rgb.B);
  }
  size_t pc = static_cast<size_t>(colour & 0x0F);
  int entry = depth == ColourDepth::Indexed88 ? kNearest88OfPc[pc] : kNearest256OfPc[pc];
  return out + ";5;" + std::to_string(entry);
}

}  // namespace platform
