/*
 * Keeps one shared state; reset assigns in place, so App() references stay valid.
 */
#include "app/app_state.h"

namespace app {

namespace {
AppState state;
}

AppState& App() {
  return state;
}

void ResetAppState() {
  state = AppState{};
}

}  // namespace app
