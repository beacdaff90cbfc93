#include "platform/console/terminal_caps.h"

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

// terminfo's header defines a macro for every capability name; it comes last and the
// code below uses the short names through tigetstr only.
#include <curses.h>
#include <term.h>

namespace platform {
namespace {

// PC colour numbers in ANSI order: PC 1 is blue, ANSI 1 is red.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::string Cap(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return "";
  return value;
}

std::string Expand(const std::string& cap, long a = 0, long b = 0) {
  if (cap.empty()) return "";
  char* out = tparm(cap.c_str(), a, b, 0L, 0L, 0L, 0L, 0L, 0L, 0L);
  return out != nullptr ? out : "";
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
  p.Output.AnsiRepeat = Expand(Cap("rep"), 'x', 5) == "x\x1b[4b";
  p.Output.RepeatWide =
      p.Output.AnsiRepeat && std::getenv("TMUX") == nullptr && std::getenv("STY") == nullptr;
}

// Colour attributes: 16 foregrounds (bold for the bright ones where the terminal has only
// eight colours), 8 backgrounds, blink.
void SetColourAttributes(TerminalProfile& p, int colours) {
  OutputCaps& o = p.Output;
  std::string setaf = Cap("setaf"), setab = Cap("setab"), bold = Cap("bold"), blink = Cap("blink"),
              sgr0 = Cap("sgr0");
  bool sixteen = colours >= 16;
  for (int fg = 0; fg < 16; ++fg) {
    o.Foreground[fg] = Expand(setaf, kAnsiOfPc[fg & 7] + (sixteen && fg >= 8 ? 8 : 0));
  }
  for (int bg = 0; bg < 8; ++bg) o.Background[bg] = Expand(setab, kAnsiOfPc[bg]);
  bool ansi = o.Foreground[1] == "\x1b[34m" && o.Background[1] == "\x1b[44m" && bold == "\x1b[1m" &&
              blink == "\x1b[5m" && (!sixteen || o.Foreground[9] == "\x1b[94m");
  for (int a = 0; a < 256; ++a) {
    int fg = a & 0x0F, bg = (a >> 4) & 7;
    bool use_bold = !sixteen && fg >= 8, use_blink = (a & 0x80) != 0;
    o.Modes[a] = static_cast<uint8_t>(use_bold | (use_blink << 1));
    if (ansi) {
      // One SGR sequence for the whole attribute.
      int fg_code = (sixteen && fg >= 8 ? 90 : 30) + kAnsiOfPc[fg & 7];
      o.SetAttr[a] = "\x1b[0;" + std::to_string(fg_code) + ";" +
                     std::to_string(40 + kAnsiOfPc[bg]) + (use_bold ? ";1" : "") +
                     (use_blink ? ";5" : "") + "m";
    } else {
      o.SetAttr[a] = sgr0 + o.Foreground[fg] + o.Background[bg] + (use_bold ? bold : "") +
                     (use_blink ? blink : "");
    }
  }
  o.SetAttrLeavesLineDrawing = !ansi;
}

// A monochrome display, as the PC's: background 7 with foreground 0 is reverse, colour 1
// is underlined, bright is bold, 0 on 0 shows nothing.
void SetMonoAttributes(TerminalProfile& p) {
  OutputCaps& o = p.Output;
  std::string sgr0 = Cap("sgr0"), bold = Cap("bold"), blink = Cap("blink"), rev = Cap("rev"),
              smul = Cap("smul");
  for (int a = 0; a < 256; ++a) {
    int fg = a & 7, bg = (a >> 4) & 7;
    o.SetAttr[a] = sgr0 + (bg == 7 && fg == 0 ? rev : "") + (fg == 1 ? smul : "") +
                   ((a & 0x08) ? bold : "") + ((a & 0x80) ? blink : "");
    o.Invisible[a] = fg == 0 && bg == 0;
    o.Modes[a] = static_cast<uint8_t>(a);  // every change goes through SetAttr
  }
  for (auto& s : o.Foreground) s.clear();
  for (auto& s : o.Background) s.clear();
  o.SetAttrLeavesLineDrawing = true;
}

void FillProfile(bool utf8, bool no_color, TerminalProfile& p) {
  int colours = tigetnum("colors");
  p.Mono = no_color || colours < 8 || Cap("setaf").empty() || Cap("setab").empty();
  SetCursorMoves(p);
  if (p.Mono) {
    SetMonoAttributes(p);
  } else {
    SetColourAttributes(p, colours);
  }
  OutputCaps& o = p.Output;
  o.Clear = Cap("clear");
  if (o.Clear.empty()) o.Clear = "\x1b[H\x1b[2J";
  o.BackColorErase = tigetflag("bce") > 0 && !p.Mono;
  o.EnterLineDrawing = Cap("smacs");
  o.LeaveLineDrawing = Cap("rmacs");
  o.CursorHidden = Cap("civis");
  o.CursorNormal = Cap("cnorm");
  o.CursorVeryVisible = Cap("cvvis");
  if (o.CursorVeryVisible.empty()) o.CursorVeryVisible = o.CursorNormal;
  bool line_drawing = !o.EnterLineDrawing.empty() && !o.LeaveLineDrawing.empty();
  p.Glyphs = MakeGlyphs(utf8, line_drawing ? Cap("acsc") : "");
  p.Keys = ReadKeys();
  const char* term = std::getenv("TERM");
  p.Mouse = !Cap("kmous").empty() || (term != nullptr && std::strstr(term, "xterm") != nullptr);
  p.EnterFullScreen = Cap("smcup");
  p.LeaveFullScreen = Cap("rmcup");
  p.FullScreen = !p.EnterFullScreen.empty();
  p.ResetAttributes = Cap("sgr0");
  if (line_drawing && p.ResetAttributes.find(o.LeaveLineDrawing) == std::string::npos) {
    p.ResetAttributes += o.LeaveLineDrawing;
  }
}

}  // namespace

bool LoadTerminalProfile(int fd, bool utf8, bool no_color, TerminalProfile& profile,
                         std::string& why) {
  int error = 0;
  if (setupterm(nullptr, fd, &error) != OK) {
    const char* term = std::getenv("TERM");
    why = "veldconf: the terminal type '" + std::string(term != nullptr ? term : "") +
          "' is not known here";
    return false;
  }
  if (Cap("cup").empty()) {
    why = "veldconf: this terminal cannot address the cursor";
    return false;
  }
  FillProfile(utf8, no_color, profile);
  return true;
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
