// The real terminal behind the console, through ncursesw for terminfo and input.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/console/console.h"

namespace platform {

struct TerminalOptions {
  // false: the terminal's own mouse selection stays, no reports are asked; none: reports
  // where the terminal has them, except under GNU screen (UnderGnuScreen).
  std::optional<bool> Mouse;
};

// Takes over the terminal. When it cannot (not a terminal, smaller than 80x24), returns
// null with a one-line reason and leaves the terminal untouched.
std::unique_ptr<Console> OpenTerminal(std::string& why, const TerminalOptions& options = {});

}  // namespace platform
