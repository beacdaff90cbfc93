// What the terminal's type and environment decide before anything is sent: whether the
// program runs under GNU screen.
#include "platform/console/terminal_caps.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalCaps, GnuScreenIsToldFromStyTmuxAndTerm) {
  struct Case {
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
    EXPECT_EQ(platform::UnderGnuScreen(c.Sty, c.Tmux, c.Term), c.Screen)
        << "STY " << (c.Sty ? c.Sty : "(unset)") << ", TMUX " << (c.Tmux ? c.Tmux : "(unset)")
        << ", TERM " << (c.Term ? c.Term : "(unset)");
  }
}

}  // namespace
