// What terminfo tells of the terminal in use, turned into ready-made strings for the screen
// writer and the key table. The only part of the system that reads terminfo.
#pragma once

#include <string>

#include "platform/console/terminal_answers.h"
#include "platform/console/terminal_keys.h"
#include "platform/console/terminal_output.h"

namespace platform {

struct TerminalProfile {
  OutputCaps Output;
  GlyphSet Glyphs;
  TerminfoKeys Keys;
  // Keys is still to be read from the entry LoadTerminalProfile set up (EntryKeys): the
  // keys are wanted once the terminal first sends something, not to draw the first screen.
  bool KeysUnread = false;
  bool Mono = false;   // no colours (or NO_COLOR): shown as a monochrome display
  bool Mouse = false;  // the terminal reports mouse events
  // GNU screen, while mouse reporting is on, holds a lone Esc back until the next key and
  // then sends both: Esc pressed twice comes as two Escs, and is meant as one.
  bool HoldsLoneEsc = false;
  bool FullScreen = false;  // it has a separate full-screen buffer
  std::string EnterFullScreen, LeaveFullScreen;
  // Makes the line-drawing set the one that Output's EnterLineDrawing selects; empty when
  // no glyph uses that set or the terminal needs no set-up.
  std::string SetUpLineDrawing;
  std::string ResetAttributes;  // back to the terminal's own colours and character set
  std::string RestoreCursor;    // the cursor shown again
  // The user's own cursor shape again, once the program has set a shape; empty when the
  // terminal's shapes are not set.
  std::string RestoreShape;
  std::string ClearRow;  // clears from the cursor to the end of its row
  // What is worth asking the terminal before the first paint (TakeAnswers); none where
  // the entry and the environment already tell.
  TerminalQuestions Questions;
};

// Reads the terminfo entry of $TERM for the terminal on `fd`, or xterm-256color's for a
// terminal of a known xterm-compatible family whose entry is not installed. `utf8`: the
// locale's characters are UTF-8 (otherwise the locale's character set, which must be in
// force, shows what it has); `no_color`: show colours as a monochrome display. False with
// a one-line reason when TERM is not set or names no usable entry.
bool LoadTerminalProfile(int fd, bool utf8, bool no_color, TerminalProfile& profile,
                         std::string& why);

// What the terminal answered to the profile's Questions: its colours, and the cursor shape
// to give back at exit. Called after LoadTerminalProfile, with its entry still current.
// Where the palette was asked, the colour attributes of profile.Output (SetAttr,
// Foreground, Background, Modes, SetAttrLeavesLineDrawing) are made anew; nothing else of
// Output is read or written.
void TakeAnswers(const TerminalAnswers& answers, TerminalProfile& profile);

// Whether the program runs in a window of GNU screen, from the environment's STY, TMUX and
// TERM (each null when not set): STY set and TMUX not, or a TERM of screen's (screen,
// screen-256color...) outside tmux, which sets such a TERM too.
bool UnderGnuScreen(const char* sty, const char* tmux, const char* term);

// Whether the locale that the environment names for characters (LC_ALL, else LC_CTYPE,
// else LANG, the first set and not empty; each null when not set) says by its name that
// its characters are UTF-8, as "en_US.UTF-8" and "C.utf8" do.
bool LocaleNameSaysUtf8(const char* lc_all, const char* lc_ctype, const char* lang);

// The key strings of the entry that LoadTerminalProfile set up last.
TerminfoKeys EntryKeys();

// The key strings of a named terminal type; false when its entry is not installed.
bool LoadTerminfoKeys(const std::string& term, TerminfoKeys& keys);

}  // namespace platform
