#include "platform/console/terminal_caps.h"

#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console/terminal_pairs.h"
#include "platform/console/terminal_palette.h"

// terminfo's header defines a macro for every capability name; it comes last and the
// code below uses the short names through tigetstr only.
#include <curses.h>
#include <term.h>

namespace platform {
namespace {

// Terminals whose entry is often missing on the host they log in to, and which take what
// xterm-256color describes; a name of the family is the name or the name and a suffix
// ("foot-direct").
constexpr const char* kXtermFamilies[] = {"xterm-kitty", "kitty",   "alacritty",     "foot",
                                          "wezterm",     "ghostty", "xterm-ghostty", "contour"};
constexpr char kXtermFallback[] = "xterm-256color";

// Terminals known to set the cursor's shape with DECSCUSR (CSI n SP q) whose entries do
// not say so (no Ss or Se), besides the xterm families above, and how each is given its
// user's shape back. DECSCUSR 0 is "the shape the user configured" to VTE, Konsole, tmux
// and the xterm families above, but "blinking block" to xterm, rxvt-unicode and st, whose
// own shape is the steady block (CSI 2 SP q) unless the user asked for a blinking one.
struct ShapeFamily {
  const char* Name;
  const char* GiveBack;
};
constexpr ShapeFamily kShapeFamilies[] = {
    {"xterm", "\x1b[2 q"}, {"rxvt-unicode", "\x1b[2 q"}, {"st", "\x1b[2 q"},  {"vte", "\x1b[0 q"},
    {"gnome", "\x1b[0 q"}, {"konsole", "\x1b[0 q"},      {"tmux", "\x1b[0 q"}};

bool InFamily(const std::string& term, const char* family) {
  size_t n = std::strlen(family);
  return term.compare(0, n, family) == 0 && (term.size() == n || term[n] == '-');
}

std::string Cap(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return "";
  return value;
}

// What tputs writes for a capability string goes here (it takes no argument to say where).
std::string* padded_into = nullptr;

int AppendPadded(int c) {
  padded_into->push_back(static_cast<char>(c));
  return c;
}

// The entry read is xterm-256color's, for a family whose own entry is not installed.
bool borrowed_entry = false;

// The terminal paces the line itself (xon): it needs no padding but the mandatory kind.
bool flow_control = false;

// `value` without the delays ("$<5>") that a terminal with flow control does without; the
// mandatory ones ("$<5/>") stay. curses drops them so only on a screen of its own: through
// tputs alone, the cup of vt100 would carry 21 pad characters at 38400 baud.
std::string NeededDelays(const std::string& value) {
  if (!flow_control) return value;
  std::string out;
  size_t at = 0;
  for (size_t open; (open = value.find("$<", at)) != std::string::npos;) {
    size_t close = value.find_first_not_of("0123456789.*/", open + 2);
    if (close == std::string::npos || value[close] != '>' || close == open + 2) {
      out.append(value, at, open + 2 - at);  // not a delay: text, as curses sends it
      at = open + 2;
      continue;
    }
    bool mandatory = value.find('/', open) < close;
    out.append(value, at, (mandatory ? close + 1 : open) - at);
    at = close + 1;
  }
  return out.append(value, at);
}

// The bytes of an expanded capability string with its padding ("$<5>") handled by curses:
// pad characters where the terminal needs them, nothing where it does not. vt100 and
// vt220 have padding in nearly every string; sent as it stands, it shows as text.
std::string Padded(const std::string& value) {
  if (value.find("$<") == std::string::npos) return value;
  std::string needed = NeededDelays(value);
  std::string out;
  padded_into = &out;
  tputs(needed.c_str(), 1, AppendPadded);
  padded_into = nullptr;
  return out;
}

// A capability string without parameters, ready to send.
std::string Str(const char* name) {
  return Padded(Cap(name));
}

std::string Expand(const std::string& cap, long a = 0, long b = 0) {
  if (cap.empty()) return "";
  char* out = tparm(cap.c_str(), a, b, 0L, 0L, 0L, 0L, 0L, 0L, 0L);
  return out != nullptr ? Padded(out) : "";
}

// The locale's bytes for a character, "" when its character set has none. The locale is
// the one in force (set up by the caller).
std::string LocaleBytes(char32_t ch) {
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  size_t n = std::wcrtomb(bytes, static_cast<wchar_t>(ch), &state);
  if (n == static_cast<size_t>(-1)) return "";
  return std::string(bytes, n);
}

TerminfoKeys ReadKeys() {
  TerminfoKeys keys;
  for (const auto& name : TerminfoKeyNames()) {
    std::string value = Cap(name.c_str());
    if (!value.empty()) keys[name] = value;
  }
  return keys;
}

void SetCursorMoves(TerminalProfile& p) {
  std::string cup = Cap("cup");
  bool ansi = Expand(cup, 4, 9) == "\x1b[5;10H";
  if (ansi) {
    p.Output.Move = [](int row, int col) {
      return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
    };
  } else {
    p.Output.Move = [cup](int row, int col) { return Expand(cup, row, col); };
  }
  p.Output.AnsiMoves =
      ansi && Expand(Cap("cuf"), 3) == "\x1b[3C" && Expand(Cap("cub"), 3) == "\x1b[3D";
  std::string ech = Cap("ech");
  if (Expand(ech, 5) == "\x1b[5X") {
    p.Output.Erase = [](int count) { return "\x1b[" + std::to_string(count) + "X"; };
  } else if (!ech.empty()) {
    p.Output.Erase = [ech](int count) { return Expand(ech, count); };
  }
}

// The repeat control is listed in the entries of xterm and its kin, but many terminals
// that run under those names ignore it (mosh, older VTE, konsole, iTerm2 and PuTTY
// releases, the terminals of editors) or repeat only ASCII characters: a backdrop would
// show one shade per row. So it is sent only when VELDCONF_REP asks for it: "1" for every
// character, "ascii" for single-byte ones.
void SetRepeat(TerminalProfile& p) {
  const char* wanted = std::getenv("VELDCONF_REP");
  std::string mode = wanted != nullptr ? wanted : "";
  p.Output.AnsiRepeat = p.Output.AnsiMoves && (mode == "1" || mode == "ascii");
  p.Output.RepeatWide = p.Output.AnsiRepeat && mode == "1" && std::getenv("TMUX") == nullptr &&
                        std::getenv("STY") == nullptr;
}

// A block for the big cursor and an underline for the small one, both blinking as the
// PC's did. The user's own shape comes back with the entry's Se (xterm's steady block),
// or, for a terminal known to take DECSCUSR without saying so, with what gives that
// terminal's user the configured shape back; tmux takes DECSCUSR whatever TERM it sets.
void SetCursorShapes(TerminalProfile& p, const std::string& term) {
  OutputCaps& o = p.Output;
  p.RestoreCursor = o.CursorNormal;
  std::string ss = Cap("Ss"), se = Str("Se");
  // xterm's Se, in the entry a family borrows, is not that family's own shape.
  if (borrowed_entry) se = "\x1b[0 q";
  if (!ss.empty() && !se.empty()) {
    o.CursorBlock = Expand(ss, 1);
    o.CursorUnderline = Expand(ss, 3);
    p.RestoreShape = se;
    return;
  }
  if (!ss.empty() || !o.AnsiMoves) return;  // a shape it could not give back: none
  const char* give_back = std::getenv("TMUX") != nullptr ? "\x1b[0 q" : nullptr;
  for (const ShapeFamily& family : kShapeFamilies) {
    if (give_back == nullptr && InFamily(term, family.Name)) give_back = family.GiveBack;
  }
  for (const char* family : kXtermFamilies) {
    if (give_back == nullptr && InFamily(term, family)) give_back = "\x1b[0 q";
  }
  if (give_back == nullptr) return;
  o.CursorBlock = "\x1b[1 q";
  o.CursorUnderline = "\x1b[3 q";
  p.RestoreShape = give_back;
}

// Colour attributes as the PC's own colours, at a depth other than Sixteen: one SGR
// sequence for the whole attribute, and blink.
void SetPcColourAttributes(TerminalProfile& p, ColourDepth depth) {
  OutputCaps& o = p.Output;
  std::array<std::string, 16> fg_codes, bg_codes;
  for (int colour = 0; colour < 16; ++colour) {
    fg_codes[colour] = ColourParameters(depth, colour, false);
    bg_codes[colour] = ColourParameters(depth, colour, true);
    o.Foreground[colour] = "\x1b[" + fg_codes[colour] + "m";
    if (colour < 8) o.Background[colour] = "\x1b[" + bg_codes[colour] + "m";
  }
  for (int a = 0; a < 256; ++a) {
    bool blink = (a & 0x80) != 0;
    o.Modes[a] = static_cast<uint8_t>(blink << 1);
    // Appended in place: 256 of these are made at every start.
    std::string& sgr = o.SetAttr[a];
    sgr.reserve(40);
    sgr.assign("\x1b[0;").append(fg_codes[a & 0x0F]).append(";").append(bg_codes[(a >> 4) & 7]);
    sgr.append(blink ? ";5m" : "m");
  }
  o.SetAttrLeavesLineDrawing = false;
}

// What the environment and the entry tell of the colours; the terminal's answers are
// added to them once it has been asked.
ColourFacts colour_facts;
std::string facts_term;  // the TERM that colour_facts.Term points into

ColourFacts FactsOf(const std::string& term, int colours) {
  facts_term = term;
  ColourFacts facts;
  facts.Forced = std::getenv("VELDCONF_COLORS");
  facts.ColorTerm = std::getenv("COLORTERM");
  facts.RgbFlag = tigetflag("RGB") > 0 || tigetflag("Tc") > 0;
  facts.Colours = colours;
  facts.Term = facts_term;
  facts.UnderScreen = UnderGnuScreen(std::getenv("STY"), std::getenv("TMUX"), term.c_str());
  facts.XtermVersion = std::getenv("XTERM_VERSION");
  return facts;
}

// The palettes the terminal's sixteen colours may be: its own where it told them all, the
// Linux console's (the PC's own), xterm's where XTERM_VERSION says the terminal (or the one
// GNU screen runs in) is xterm, else each of the common defaults.
std::vector<AnsiPalette> PalettesOf(const TerminalAnswers* answers) {
  if (answers != nullptr) {
    AnsiPalette told{};
    bool all = true;
    for (size_t i = 0; i < 16; ++i) {
      all = all && answers->Palette[i].has_value();
      if (answers->Palette[i]) told[i] = *answers->Palette[i];
    }
    if (all) return {told};
  }
  if (InFamily(facts_term, "linux")) return {kVgaPalette};
  if (colour_facts.XtermVersion != nullptr) return {kXtermPalette};
  return {kXtermPalette, kPuttyPalette, kVgaPalette};
}

// Colour attributes in the terminal's own colours: 16 foregrounds (bold for the bright
// ones where the entry has only eight colours), 8 backgrounds (16 where SGR 100-107 can be
// sent), blink; each pair as SixteenColourPairs chooses it for the terminal's palettes.
void SetColourAttributes(TerminalProfile& p, int colours, const TerminalAnswers* answers) {
  OutputCaps& o = p.Output;
  std::string setaf = Cap("setaf"), setab = Cap("setab"), bold = Str("bold"), blink = Str("blink"),
              sgr0 = Str("sgr0");
  bool sixteen = colours >= 16;
  auto foreground = [&](int ansi) { return Expand(setaf, sixteen ? ansi : ansi & 7); };
  for (int fg = 0; fg < 16; ++fg) o.Foreground[fg] = foreground(AnsiOfPc(fg));
  for (int bg = 0; bg < 8; ++bg) o.Background[bg] = Expand(setab, AnsiOfPc(bg));
  bool ansi = o.Foreground[1] == "\x1b[34m" && o.Background[1] == "\x1b[44m" && bold == "\x1b[1m" &&
              blink == "\x1b[5m" && (!sixteen || o.Foreground[9] == "\x1b[94m");
  std::array<AnsiPair, 256> pairs =
      SixteenColourPairs(PalettesOf(answers), ansi && !InFamily(facts_term, "linux"));
  bool own_pairs = true;
  for (int a = 0; a < 256; ++a) {
    AnsiPair pair = pairs[a];
    own_pairs = own_pairs && pair == AnsiPair{static_cast<uint8_t>(AnsiOfPc(a & 0x0F)),
                                              static_cast<uint8_t>(AnsiOfPc((a >> 4) & 7))};
    bool use_bold = !sixteen && pair.Fg >= 8, use_blink = (a & 0x80) != 0;
    o.Modes[a] = static_cast<uint8_t>(use_bold | (use_blink << 1));
    if (ansi) {
      // One SGR sequence for the whole attribute.
      int fg_code = (sixteen && pair.Fg >= 8 ? 90 : 30) + (pair.Fg & 7);
      int bg_code = (pair.Bg >= 8 ? 100 : 40) + (pair.Bg & 7);
      o.SetAttr[a] = "\x1b[0;" + std::to_string(fg_code) + ";" + std::to_string(bg_code) +
                     (use_bold ? ";1" : "") + (use_blink ? ";5" : "") + "m";
    } else {
      o.SetAttr[a] = sgr0 + foreground(pair.Fg) + Expand(setab, pair.Bg) + (use_bold ? bold : "") +
                     (use_blink ? blink : "");
    }
  }
  // A pair changed for contrast depends on both colours: no change of one alone will do.
  if (!own_pairs) {
    for (auto& s : o.Foreground) s.clear();
    for (auto& s : o.Background) s.clear();
  }
  o.SetAttrLeavesLineDrawing = !ansi;
}

// A monochrome display, showing the colour attributes as a PC's monochrome attributes
// would: a light background (one with green in it: green, cyan, brown, light grey) is
// reverse video, blue on a dark background is underlined, bright is bold, and black on
// black shows nothing. So the selected button of a message box (yellow on green) stands
// out from the others (white on red), as the menu bar (black on light grey) does from its
// items (white on blue).
void SetMonoAttributes(TerminalProfile& p) {
  OutputCaps& o = p.Output;
  std::string sgr0 = Str("sgr0"), bold = Str("bold"), blink = Str("blink"), rev = Str("rev"),
              smul = Str("smul");
  for (int a = 0; a < 256; ++a) {
    int fg = a & 7, bg = (a >> 4) & 7;
    bool reverse = (bg & 2) != 0;
    o.SetAttr[a] = sgr0 + (reverse ? rev : "") + (fg == 1 && !reverse ? smul : "") +
                   ((a & 0x08) ? bold : "") + ((a & 0x80) ? blink : "");
    o.Invisible[a] = fg == 0 && bg == 0;
    o.Modes[a] = static_cast<uint8_t>(a);  // every change goes through SetAttr
  }
  for (auto& s : o.Foreground) s.clear();
  for (auto& s : o.Background) s.clear();
  o.SetAttrLeavesLineDrawing = true;
}

void FillProfile(const std::string& term, bool utf8, bool no_color, TerminalProfile& p) {
  int colours = tigetnum("colors");
  p.Mono = no_color || colours < 8 || Cap("setaf").empty() || Cap("setab").empty();
  SetCursorMoves(p);
  SetRepeat(p);
  colour_facts = FactsOf(term, colours);
  ColourDepth depth = p.Mono ? ColourDepth::Sixteen : ChooseColourDepth(colour_facts);
  if (p.Mono) {
    SetMonoAttributes(p);
  } else if (depth != ColourDepth::Sixteen) {
    SetPcColourAttributes(p, depth);
  } else {
    SetColourAttributes(p, colours, nullptr);
  }
  // The palette is asked where the colours are not settled; GNU screen answers nothing of
  // it, and the Linux console has the PC's own.
  p.Questions.Palette =
      !p.Mono && !DepthSettled(depth) && !colour_facts.UnderScreen && !InFamily(term, "linux");
  OutputCaps& o = p.Output;
  o.Clear = Str("clear");
  if (o.Clear.empty()) o.Clear = "\x1b[H\x1b[2J";
  o.BackColorErase = tigetflag("bce") > 0 && !p.Mono;
  o.EnterLineDrawing = Str("smacs");
  o.LeaveLineDrawing = Str("rmacs");
  o.CursorHidden = Str("civis");
  o.CursorNormal = Str("cnorm");
  o.CursorVeryVisible = Str("cvvis");
  if (o.CursorVeryVisible.empty()) o.CursorVeryVisible = o.CursorNormal;
  SetCursorShapes(p, term);
  // Where the user's shape is given back as a fixed one (xterm's steady block), the
  // terminal may tell the one in force. GNU screen would pass the request on to the
  // terminal outside it, which shows it as text.
  p.Questions.CursorStyle = !p.RestoreShape.empty() && p.RestoreShape != "\x1b[0 q" &&
                            !colour_facts.UnderScreen && std::getenv("TMUX") == nullptr;
  bool line_drawing = !o.EnterLineDrawing.empty() && !o.LeaveLineDrawing.empty();
  p.Glyphs = MakeGlyphs(utf8, line_drawing ? Cap("acsc") : "", &LocaleBytes);
  bool uses_line_drawing = false;
  for (bool in_set : p.Glyphs.LineDrawing) uses_line_drawing |= in_set;
  // screen, tmux, linux and the VT100 family select the line-drawing set with a shift
  // that means nothing until enacs has said which set it shifts to: without it the
  // backdrop shows rows of "a" and the frames "lqqk".
  if (uses_line_drawing) p.SetUpLineDrawing = Str("enacs");
  p.KeysUnread = true;
  p.Mouse = !Cap("kmous").empty() || term.find("xterm") != std::string::npos;
  p.EnterFullScreen = Str("smcup");
  p.LeaveFullScreen = Str("rmcup");
  p.FullScreen = !p.EnterFullScreen.empty();
  p.ClearRow = Str("el");
  if (p.ClearRow.empty()) p.ClearRow = "\x1b[K";
  p.ResetAttributes = Str("sgr0");
  if (line_drawing && p.ResetAttributes.find(o.LeaveLineDrawing) == std::string::npos) {
    p.ResetAttributes += o.LeaveLineDrawing;
  }
}

// Reads the entry of `term`, or of xterm-256color for a known xterm-compatible family.
bool SetUpEntry(int fd, const std::string& term, std::string& why) {
  int error = 0;
  borrowed_entry = false;
  if (setupterm(term.c_str(), fd, &error) == OK) return true;
  for (const char* family : kXtermFamilies) {
    if (InFamily(term, family)) {
      borrowed_entry = setupterm(kXtermFallback, fd, &error) == OK;
      if (borrowed_entry) return true;
      break;
    }
  }
  why = "veldconf: the terminal type '" + term +
        "' has no terminfo entry here; set TERM to one that does (see infocmp)";
  return false;
}

}  // namespace

bool LoadTerminalProfile(int fd, bool utf8, bool no_color, TerminalProfile& profile,
                         std::string& why) {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    why =
        "veldconf: TERM is not set; set it to the terminal's type, for example "
        "TERM=xterm-256color";
    return false;
  }
  if (!SetUpEntry(fd, term, why)) return false;
  flow_control = tigetflag("xon") > 0;
  if (Cap("cup").empty()) {
    why = "veldconf: this terminal cannot address the cursor";
    return false;
  }
  FillProfile(term, utf8, no_color, profile);
  return true;
}

void TakeAnswers(const TerminalAnswers& answers, TerminalProfile& profile) {
  if (answers.CursorStyle && !profile.RestoreShape.empty()) {
    profile.RestoreShape = "\x1b[" + std::to_string(*answers.CursorStyle) + " q";
  }
  if (!profile.Questions.Palette) return;
  colour_facts.Kind = answers.Kind;
  colour_facts.Version = answers.Version;
  colour_facts.Has256 = answers.Has256;
  ColourDepth depth = ChooseColourDepth(colour_facts);
  if (depth != ColourDepth::Sixteen) {
    SetPcColourAttributes(profile, depth);
  } else {
    SetColourAttributes(profile, colour_facts.Colours, &answers);
  }
}

bool LocaleNameSaysUtf8(const char* lc_all, const char* lc_ctype, const char* lang) {
  const char* name = lc_all;
  if (name == nullptr || *name == '\0') name = lc_ctype;
  if (name == nullptr || *name == '\0') name = lang;
  if (name == nullptr) return false;
  // language_TERRITORY.codeset@modifier
  std::string_view text(name);
  size_t dot = text.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view codeset = text.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  std::string lower;
  for (char c : codeset) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower == "utf-8" || lower == "utf8";
}

bool UnderGnuScreen(const char* sty, const char* tmux, const char* term) {
  if (tmux != nullptr) return false;
  if (sty != nullptr && *sty != '\0') return true;
  return term != nullptr && std::strncmp(term, "screen", 6) == 0;
}

TerminfoKeys EntryKeys() {
  return ReadKeys();
}

bool LoadTerminfoKeys(const std::string& term, TerminfoKeys& keys) {
  TERMINAL* previous = cur_term;
  int error = 0;
  if (setupterm(term.c_str(), 1, &error) != OK) {
    set_curterm(previous);
    return false;
  }
  keys = ReadKeys();
  TERMINAL* mine = set_curterm(previous);
  del_curterm(mine);
  return true;
}

}  // namespace platform
