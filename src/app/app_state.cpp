/*
 * Holds the single AppState; a reset assigns over it in place.
 */
#include "app/app_state.h"

namespace {
AppState state;
}

AppState& App() {
  return state;
}

void ResetAppState() {
  state = AppState{};
}
