/*
 * Keeps one process-wide help state, shared by reference and reset in place.
 */
#include "platform/help_context.h"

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

}  // namespace platform
