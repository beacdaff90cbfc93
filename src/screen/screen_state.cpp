/*
 * Holds the one ScreenState; In() hands out its Input member, not a separate object.
 */
#include "screen/screen_state.h"

namespace screen {

namespace {
ScreenState state;
}  // namespace

ScreenState& Screen() {
  return state;
}

InputState& In() {
  return state.Input;
}

}  // namespace screen
