#include "platform/console/terminal_pairs.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {
namespace {

constexpr int kAnsiOfPcLow[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// Text at this contrast reads well whatever the PC's was: a pair already there keeps the
// terminal's colours (white on xterm's blue is 9.4:1, on the PC's 13:1).
constexpr double kEnoughContrast = 4.5;

double Linear(uint8_t channel) {
  double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Distance(Rgb a, Rgb b) {
  double r = a.R - b.R, g = a.G - b.G, bl = a.B - b.B;
  return std::sqrt(r * r + g * g + bl * bl);
}

// The least contrast of the pair over the palettes.
double LeastContrast(const std::vector<AnsiPalette>& palettes, int fg, int bg) {
  double least = std::numeric_limits<double>::max();
  for (const AnsiPalette& p : palettes) {
    least = std::min(least, Contrast(p[static_cast<size_t>(fg)], p[static_cast<size_t>(bg)]));
  }
  return least;
}

// How far the pair is from the PC's colours, over the palettes.
double Unlikeness(const std::vector<AnsiPalette>& palettes, int fg, int bg, Rgb pc_fg, Rgb pc_bg) {
  double sum = 0;
  for (const AnsiPalette& p : palettes) {
    sum +=
        Distance(p[static_cast<size_t>(fg)], pc_fg) + Distance(p[static_cast<size_t>(bg)], pc_bg);
  }
  return sum;
}

AnsiPair PairFor(const std::vector<AnsiPalette>& palettes, bool bright_backgrounds, int pc_fg,
                 int pc_bg) {
  AnsiPair own{static_cast<uint8_t>(AnsiOfPc(pc_fg)), static_cast<uint8_t>(AnsiOfPc(pc_bg))};
  Rgb fg_rgb = kPcPalette[static_cast<size_t>(pc_fg)],
      bg_rgb = kPcPalette[static_cast<size_t>(pc_bg)];
  // A hair below the PC's contrast, so that a palette equal to the PC's keeps its pairs.
  double wanted = std::min(Contrast(fg_rgb, bg_rgb), kEnoughContrast) * 0.999;
  if (palettes.empty() || LeastContrast(palettes, own.Fg, own.Bg) >= wanted) return own;
  // The foreground changes first: a background is also what fills a window and the gaps
  // between its texts, and only a pair whose foreground can be nothing else changes it.
  AnsiPair best = own;
  bool best_holds = false;
  double best_score = std::numeric_limits<double>::max();
  auto consider = [&](int fg, int bg) {
    double contrast = LeastContrast(palettes, fg, bg);
    bool holds = contrast >= wanted;
    if (best_holds && !holds) return;
    double score = holds ? Unlikeness(palettes, fg, bg, fg_rgb, bg_rgb) : -contrast;
    if ((holds && !best_holds) || score < best_score) {
      best = {static_cast<uint8_t>(fg), static_cast<uint8_t>(bg)};
      best_holds = holds;
      best_score = score;
    }
  };
  for (int fg = 0; fg < 16; ++fg) consider(fg, own.Bg);
  if (best_holds) return best;
  for (int bg = 0; bg < (bright_backgrounds ? 16 : 8); ++bg) {
    for (int fg = 0; fg < 16; ++fg) consider(fg, bg);
  }
  return best;
}

}  // namespace

const AnsiPalette kXtermPalette = {{{0, 0, 0},
                                    {205, 0, 0},
                                    {0, 205, 0},
                                    {205, 205, 0},
                                    {0, 0, 238},
                                    {205, 0, 205},
                                    {0, 205, 205},
                                    {229, 229, 229},
                                    {127, 127, 127},
                                    {255, 0, 0},
                                    {0, 255, 0},
                                    {255, 255, 0},
                                    {92, 92, 255},
                                    {255, 0, 255},
                                    {0, 255, 255},
                                    {255, 255, 255}}};

const AnsiPalette kPuttyPalette = {{{0, 0, 0},
                                    {187, 0, 0},
                                    {0, 187, 0},
                                    {187, 187, 0},
                                    {0, 0, 187},
                                    {187, 0, 187},
                                    {0, 187, 187},
                                    {187, 187, 187},
                                    {85, 85, 85},
                                    {255, 85, 85},
                                    {85, 255, 85},
                                    {255, 255, 85},
                                    {85, 85, 255},
                                    {255, 85, 255},
                                    {85, 255, 255},
                                    {255, 255, 255}}};

namespace {

// A VGA's sixteen (the Linux console's) are the PC's own, in ANSI order.
AnsiPalette InAnsiOrder(const std::array<Rgb, 16>& pc) {
  AnsiPalette ansi{};
  for (int colour = 0; colour < 16; ++colour) {
    ansi[static_cast<size_t>(AnsiOfPc(colour))] = pc[static_cast<size_t>(colour)];
  }
  return ansi;
}

}  // namespace

const AnsiPalette kVgaPalette = InAnsiOrder(kPcPalette);

double Luminance(Rgb c) {
  return 0.2126 * Linear(c.R) + 0.7152 * Linear(c.G) + 0.0722 * Linear(c.B);
}

double Contrast(Rgb a, Rgb b) {
  double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

int AnsiOfPc(int pc) {
  return kAnsiOfPcLow[pc & 7] + (pc & 8);
}

std::array<AnsiPair, 256> SixteenColourPairs(const std::vector<AnsiPalette>& palettes,
                                             bool bright_backgrounds) {
  std::array<AnsiPair, 256> pairs;
  // The 8 x 16 distinct pairs; blink (bit 7) does not change the colours.
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      AnsiPair pair = PairFor(palettes, bright_backgrounds, fg, bg);
      pairs[static_cast<size_t>(bg << 4 | fg)] = pair;
      pairs[static_cast<size_t>(0x80 | bg << 4 | fg)] = pair;
    }
  }
  return pairs;
}

}  // namespace platform
