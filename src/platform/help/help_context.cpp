/*
 * Keeps one shared help state; resetting assigns in place, so references to it stay valid.
 */
#include "platform/help/help_context.h"

namespace platform {
namespace {
HelpState state;
}

HelpState& Help() {
  return state;
}

void ResetHelpState() {
  state = HelpState{};
}

void Set_Help_On() {
  state.On = true;
}

void Set_Help_Off() {
  state.On = false;
}

}  // namespace platform
