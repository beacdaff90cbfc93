#include "forms/forms_start.h"

#include <algorithm>
#include <memory>
#include <new>

#include "errors/errors.h"
#include "forms/country.h"
#include "forms/forms_state.h"
#include "forms/get_table.h"
#include "platform/process/program_exit.h"
#include "screen/display.h"
#include "screen/screen_state.h"

namespace forms {

void StartForms() {
  ResetFormsState();
  FormsState& state = Forms();
  platform::AddExitProc(&EndForms);
  try {
    state.Levels[1].Table = std::make_unique<GetTable>();
  } catch (const std::bad_alloc&) {
    errors::RaiseError(kInsufficientMemory, "For GET table [SAYGET]");
    // Forms cannot run without the first level, so the program ends even when the
    // reporter was told to return, and it ends as a failure.
    errors::ReportFatalError();
    platform::EndProgram(errors::ExitCodeFor(kInsufficientMemory));
  }
  state.GetLevel = 1;
  state.SGNextField = 0;
  screen::Screen().ActiveFieldAttr = 0;
  SetCountry(DetectCountry(ReadCountryEnvironment()));
}

void EndForms() {
  FormsState& state = Forms();
  for (int level = std::min(state.GetLevel, kMaxGetLevels); level >= 1; --level) {
    state.GetLevel = level;
    ClearGets();
  }
  screen::EndScreen();
}

}  // namespace forms
