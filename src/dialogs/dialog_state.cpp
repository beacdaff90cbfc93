/*
 * Holds the single DialogState; a reset overwrites it in place, so references from Dialogs() stay
 * valid.
 */
#include "dialogs/dialog_state.h"

namespace dialogs {

namespace {
DialogState state;
}  // namespace

DialogState& Dialogs() {
  return state;
}

void ResetDialogState() {
  state = DialogState{};
}

}  // namespace dialogs
