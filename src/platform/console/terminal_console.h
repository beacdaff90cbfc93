// The real terminal behind the console, through ncursesw for terminfo and input.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/console/console.h"

namespace platform {

struct TerminalOptions {
  // false: the terminal's own mouse selection stays, no reports are asked; none: reports
  // where the terminal has them, except under GNU screen (UnderGnuScreen).
  std::optional<bool> Mouse;
  // Called once the terminal is known to be usable, before anything is written to it or
  // its modes change; false: OpenTerminal returns null and leaves the terminal untouched.
  std::function<bool()> BeforeTakingOver;
};

// Takes over the terminal. When it cannot (not a terminal, smaller than 80x24, a type
// without an entry, or BeforeTakingOver said no), returns null with a one-line reason
// (none for BeforeTakingOver) and leaves the terminal untouched.
std::unique_ptr<Console> OpenTerminal(std::string& why, const TerminalOptions& options = {});

}  // namespace platform
