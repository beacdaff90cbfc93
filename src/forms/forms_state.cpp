#include "forms/forms_state.h"

namespace forms {

namespace {
FormsState state;
}

FormsState& Forms() {
  return state;
}

void ResetFormsState() {
  state = FormsState{};
}

}  // namespace forms
