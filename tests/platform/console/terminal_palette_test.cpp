// What the terminal's type and environment decide before anything is sent: how deep the
// colours go, which palette entries stand for the PC's colours, and whether the program
// runs under GNU screen.
#include "platform/console/terminal_palette.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/console/terminal_caps.h"

namespace {

using platform::ColourDepth;

// The rows fix an order of precedence. A known forced value wins over everything, even GNU screen.
// Under GNU screen COLORTERM is ignored and the entry's colour count decides. Otherwise COLORTERM,
// the RGB flag or a known terminal name gives direct colour, and failing those the colour count is
// used.
TEST(TerminalPalette, DepthFromTheEnvironmentAndTheEntry) {
  struct Case {
    // The user's own choice: 16, 256 and direct are known. 24bit is a value for COLORTERM but not
    // for this one, so its row falls back to the 256 colours of the entry.
    const char* Forced;
    const char* ColorTerm;
    bool RgbFlag;
    int Colours;
    // Matched by family: the name itself or the name followed by a hyphen and a variant, so
    // alacritty-direct counts and footloose does not.
    const char* Term;
    bool UnderScreen;
    ColourDepth Depth;
    const char* What;
  } cases[] = {
      {nullptr, nullptr, false, 8, "xterm", false, ColourDepth::Sixteen, "eight colours"},
      {nullptr, nullptr, false, 16, "rxvt-unicode", false, ColourDepth::Sixteen, "sixteen"},
      {nullptr, nullptr, false, 256, "xterm-256color", false, ColourDepth::Indexed256, "256"},
      {nullptr, "truecolor", false, 256, "xterm-256color", false, ColourDepth::Direct,
       "COLORTERM=truecolor (VTE, Konsole)"},
      {nullptr, "24bit", false, 8, "xterm", false, ColourDepth::Direct, "COLORTERM=24bit"},
      {nullptr, "yes", false, 256, "xterm-256color", false, ColourDepth::Indexed256,
       "COLORTERM of another kind"},
      {nullptr, nullptr, true, 256, "tmux-256color", false, ColourDepth::Direct, "RGB or Tc"},
      {nullptr, nullptr, false, 256, "xterm-kitty", false, ColourDepth::Direct, "kitty"},
      {nullptr, nullptr, false, 256, "alacritty-direct", false, ColourDepth::Direct,
       "a family's variant"},
      {nullptr, nullptr, false, 256, "footloose", false, ColourDepth::Indexed256,
       "a name that only begins like a family's"},
      {nullptr, "truecolor", false, 256, "screen-256color", true, ColourDepth::Indexed256,
       "GNU screen passes on the outer terminal's COLORTERM"},
      {nullptr, "truecolor", false, 8, "screen", true, ColourDepth::Sixteen,
       "GNU screen of eight colours"},
      {"16", "truecolor", true, 256, "xterm-kitty", false, ColourDepth::Sixteen,
       "forced to the terminal's sixteen"},
      {"256", nullptr, false, 8, "xterm", false, ColourDepth::Indexed256, "forced to 256"},
      {"direct", nullptr, false, 8, "screen", true, ColourDepth::Direct, "forced to direct"},
      {"24bit", nullptr, false, 256, "xterm-256color", false, ColourDepth::Indexed256,
       "a forced value not known is as unset"},
  };
  for (const Case& c : cases) {
    // Made anew for each row, so nothing carries over from the row before. The facts not set here,
    // such as XtermVersion and Kind, keep their defaults.
    platform::ColourFacts facts;
    facts.Forced = c.Forced;
    facts.ColorTerm = c.ColorTerm;
    facts.RgbFlag = c.RgbFlag;
    facts.Colours = c.Colours;
    facts.Term = c.Term;
    facts.UnderScreen = c.UnderScreen;
    EXPECT_EQ(platform::ChooseColourDepth(facts), c.Depth) << c.What;
  }
}

// Here the colour count is the fallback and better evidence may raise it: first what XTERM_VERSION
// says, then what the terminal answered about itself. Under GNU screen neither does, and the eight
// colours of the entry lead to sixteen.
TEST(TerminalPalette, DepthFromWhatXtermAndTheTerminalsAnswersTell) {
  struct Case {
    const char* Term;
    int Colours;
    // Inherited by whatever is started from an xterm, so it counts only when TERM is xterm's too.
    // The patch number in brackets decides the depth: 379 has direct colour, 330 only 256 colours,
    // and without a number the variable tells nothing.
    const char* XtermVersion;
    bool UnderScreen;
    // The terminal's answer, with -1 for none. Kind alone may not be enough: kind 1 with version
    // 10 is taken for mosh and gets 256 colours, while kind 1 with version 115 stays at sixteen.
    int Kind, Version;
    // Whether the terminal was found to have 256 colours. It separates two rows that are otherwise
    // alike, the rxvt-unicode ones: true gives 256 colours, false leaves the 88 of the entry.
    bool Has256;
    ColourDepth Depth;
    const char* What;
  } cases[] = {
      {"xterm", 8, "XTerm(379)", false, -1, -1, false, ColourDepth::Direct, "stock xterm"},
      {"xterm", 8, "XTerm(330)", false, -1, -1, false, ColourDepth::Indexed256,
       "an xterm before RGB colours"},
      {"xterm", 8, "XTerm", false, -1, -1, false, ColourDepth::Sixteen, "no patch number"},
      {"rxvt-unicode", 88, "XTerm(379)", false, -1, -1, false, ColourDepth::Indexed88,
       "rxvt-unicode started from an xterm: its XTERM_VERSION is not its own"},
      {"screen", 8, "XTerm(379)", true, 83, 40900, false, ColourDepth::Sixteen,
       "GNU screen in an xterm passes sixteen colours on"},
      {"xterm", 8, nullptr, false, 41, 379, false, ColourDepth::Direct,
       "xterm without XTERM_VERSION (ssh) tells its patch"},
      {"xterm", 8, nullptr, false, 0, 136, true, ColourDepth::Indexed256, "PuTTY"},
      {"xterm", 8, nullptr, false, 1, 10, false, ColourDepth::Indexed256, "mosh"},
      {"rxvt-unicode", 88, nullptr, false, 85, 95, true, ColourDepth::Indexed256,
       "rxvt-unicode of 256 colours under its 88-colour entry"},
      {"rxvt-unicode", 88, nullptr, false, 85, 95, false, ColourDepth::Indexed88,
       "rxvt-unicode of 88 colours"},
      {"xterm", 8, nullptr, false, 1, 115, false, ColourDepth::Sixteen, "nothing known"},
  };
  for (const Case& c : cases) {
    platform::ColourFacts facts;
    facts.Colours = c.Colours;
    facts.Term = c.Term;
    facts.XtermVersion = c.XtermVersion;
    facts.UnderScreen = c.UnderScreen;
    facts.Kind = c.Kind;
    facts.Version = c.Version;
    facts.Has256 = c.Has256;
    EXPECT_EQ(platform::ChooseColourDepth(facts), c.Depth) << c.What;
  }
}

// Entries 16 to 79 are a cube of four steps per colour, numbered 16 + 16r + 4g + b, so white is 16
// + 48 + 12 + 3 = 79. The greys follow from 80, and 84 is one of them.
TEST(TerminalPalette, The88ColourCube) {
  EXPECT_EQ(platform::Palette88Entry(16), (platform::Rgb{0, 0, 0}));
  EXPECT_EQ(platform::Palette88Entry(79), (platform::Rgb{255, 255, 255}));
  EXPECT_EQ(platform::Palette88Entry(84), (platform::Rgb{162, 162, 162}));
  // Light grey is the grey of 162 (white on it keeps more than the PC's 2.32:1); blue the
  // cube's darkest.
  EXPECT_EQ(platform::ColourParameters(ColourDepth::Indexed88, 7, true), "48;5;84");
  // The last argument chooses background, 48, or foreground, 38. Blue is 16 + 1 = 17, the first
  // step of blue with no red or green.
  EXPECT_EQ(platform::ColourParameters(ColourDepth::Indexed88, 1, true), "48;5;17");
  EXPECT_EQ(platform::ColourParameters(ColourDepth::Indexed88, 15, false), "38;5;79");
}

TEST(TerminalPalette, ThePcColoursAsTheyAreSent) {
  // The nearest of the cube and the grey ramp, never 0-15 (the theme's): the greys of the
  // ramp lie nearer to light and dark grey than the cube's.
  const int nearest[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(platform::NearestPaletteEntry(platform::kPcPalette[colour]), nearest[colour])
        << "PC colour " << colour;
    // Odd colours are asked for as background and even ones as foreground, so one pass covers both
    // prefixes: colour 1 gives 48;5;19 and colour 2 gives 38;5;34.
    EXPECT_EQ(platform::ColourParameters(ColourDepth::Indexed256, colour, colour % 2 == 1),
              std::string(colour % 2 == 1 ? "48" : "38") + ";5;" + std::to_string(nearest[colour]));
  }
  EXPECT_EQ(platform::PaletteEntry(16), (platform::Rgb{0, 0, 0}));
  EXPECT_EQ(platform::PaletteEntry(130), (platform::Rgb{175, 95, 0}));
  EXPECT_EQ(platform::PaletteEntry(231), (platform::Rgb{255, 255, 255}));
  EXPECT_EQ(platform::PaletteEntry(248), (platform::Rgb{168, 168, 168}));
  // Direct colour sends the PC's exact values with no nearest entry in between. The numbers are in
  // the PC's order, where 1 is blue and 6 brown, not in the ANSI order, where 1 is red.
  EXPECT_EQ(platform::ColourParameters(ColourDepth::Direct, 6, false), "38;2;170;85;0");
  EXPECT_EQ(platform::ColourParameters(ColourDepth::Direct, 1, true), "48;2;0;0;170");
  EXPECT_EQ(platform::ColourParameters(ColourDepth::Direct, 14, false), "38;2;255;255;85");
}

// TMUX is looked at first and rules GNU screen out, whatever the other two say. After that a
// non-empty STY is enough, and without one TERM must be screen, or screen followed by a hyphen or
// a dot.
TEST(TerminalPalette, GnuScreenIsToldFromStyTmuxAndTerm) {
  struct Case {
    // An empty STY counts as not set, as the row with "" and xterm shows.
    const char* Sty;
    const char* Tmux;
    const char* Term;
    bool Screen;
  } cases[] = {
      {"1234.pts-0.host", nullptr, "xterm-256color", true},  // screen with term xterm
      {"1234.pts-0.host", nullptr, "screen", true},
      {nullptr, nullptr, "screen", true},  // STY lost on the way (su, sudo)
      {nullptr, nullptr, "screen-256color", true},
      {nullptr, nullptr, "screen.xterm-256color", true},
      {nullptr, "/tmp/tmux-0/default,1,0", "screen", false},  // tmux sets TERM=screen too
      {"1234.pts-0.host", "/tmp/tmux-0/default,1,0", "tmux-256color", false},  // tmux in screen
      {nullptr, nullptr, "xterm-256color", false},
      {"", nullptr, "xterm", false},
      {nullptr, nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    // All three may be null, as getenv returns for a variable that is not set. The message prints
    // null as (unset), so that a failing row can be told from one with an empty string.
    EXPECT_EQ(platform::UnderGnuScreen(c.Sty, c.Tmux, c.Term), c.Screen)
        << "STY " << (c.Sty ? c.Sty : "(unset)") << ", TMUX " << (c.Tmux ? c.Tmux : "(unset)")
        << ", TERM " << (c.Term ? c.Term : "(unset)");
  }
}

// The locale the environment names for characters, and whether its name says UTF-8.
TEST(LocaleNameTest, SaysUtf8ByTheNameThatGovernsCharacters) {
  // The first of LC_ALL, LC_CTYPE and LANG that is set and not empty governs, and the others are
  // not consulted even if it names no character set. In the chosen name the part after the dot and
  // before any @ is compared, with case and the hyphen ignored: C.utf8 and de_DE.UTF-8@euro pass,
  // en_US.utf-16 does not.
  struct Case {
    const char* LcAll;
    const char* LcCtype;
    const char* Lang;
    // False means that the name does not say UTF-8, not that the locale uses another character
    // set: en_US leaves that open.
    bool Utf8;
  } cases[] = {
      {nullptr, nullptr, "en_US.UTF-8", true},
      {nullptr, nullptr, "C.utf8", true},
      {nullptr, nullptr, "de_DE.UTF-8@euro", true},
      {nullptr, nullptr, "de_DE.ISO-8859-15@euro", false},
      {nullptr, nullptr, "ru_RU.KOI8-R", false},
      {nullptr, nullptr, "C", false},
      {nullptr, nullptr, "en_US", false},  // its character set is the locale's own to say
      {nullptr, nullptr, nullptr, false},
      {"C", nullptr, "en_US.UTF-8", false},  // LC_ALL governs
      {"", nullptr, "en_US.UTF-8", true},    // an empty one is as if not set
      {nullptr, "POSIX", "en_US.UTF-8", false},
      {nullptr, "sv_SE.UTF-8", "C", true},
      {nullptr, nullptr, "UTF-8", false},  // no codeset part: a name, not a set
      {nullptr, nullptr, "en_US.utf-16", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::LocaleNameSaysUtf8(c.LcAll, c.LcCtype, c.Lang), c.Utf8)
        << "LC_ALL " << (c.LcAll ? c.LcAll : "(unset)") << ", LC_CTYPE "
        << (c.LcCtype ? c.LcCtype : "(unset)") << ", LANG " << (c.Lang ? c.Lang : "(unset)");
  }
}

}  // namespace
