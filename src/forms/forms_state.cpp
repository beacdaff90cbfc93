/*
 * Holds the single FormsState; a reset replaces it, freeing its tables.
 */
#include "forms/forms_state.h"

namespace {
FormsState state;
}

FormsState& Forms() {
  return state;
}

void ResetFormsState() {
  state = FormsState{};
}
