#include "forms/get_levels.h"

#include <memory>
#include <new>
#include <string>

#include "errors/errors.h"
#include "forms/forms_state.h"
#include "forms/get_table.h"
#include "platform/help/help_context.h"
#include "screen/scope_guards.h"

namespace forms {

void PushGetLevel() {
  FormsState& s = Forms();
  if (s.GetLevel >= kMaxGetLevels) {
    errors::RaiseError(kInvalidParameter, "Attempting to nest GETS beyond " +
                                              std::to_string(kMaxGetLevels) + " levels [ReadGets]");
    return;
  }
  std::unique_ptr<GetTable> table;
  try {
    table = std::make_unique<GetTable>();
  } catch (const std::bad_alloc&) {
    errors::RaiseError(
        kInsufficientMemory,
        "Preparing for level " + std::to_string(s.GetLevel + 1) + " of nested GETS [ReadGets]");
    return;
  }
  ++s.GetLevel;
  s.Level().Table = std::move(table);
}

void PopGetLevel() {
  FormsState& s = Forms();
  // Level 1 lives as long as the program: an unpaired pop must not leave forms without it.
  if (s.GetLevel <= 1 || !s.Level().Table) return;
  s.Level().Table.reset();
  --s.GetLevel;
}

void CallHook(FormProc proc, int field, int width) {
  FormsState& s = Forms();
  platform::HelpState& help = platform::Help();
  s.CurrentGet = field;
  s.CurrentBuffer = &s.EditBuffer;
  s.Level().SavedBuffer = &s.EditBuffer;

  int startLevel = s.GetLevel;
  PushGetLevel();
  if (s.GetLevel != startLevel + 1) return;  // the reporter returned: no level to run on

  int8_t readExitCode = s.ReadExitCode;
  int helpGet = help.Get;
  help.Context = platform::kHelpNone;
  std::string subject = help.Subject.substr(0, platform::kHelpSubjectLength);
  uint16_t page = help.Page;
  screen::MouseGuard mouse;

  proc();

  mouse.Pop();
  help.Context = platform::kHelpForm;
  help.Subject = subject;
  help.Page = page;
  // Only the hook's own level is emptied and closed, even if it left another in force.
  s.GetLevel = startLevel + 1;
  ClearGets();
  s.ReadExitCode = readExitCode;
  help.Get = helpGet;
  PopGetLevel();
  s.CurrentGet = field;
  if (s.EditBuffer.empty()) s.EditBuffer.assign(static_cast<size_t>(width), ' ');
}

}  // namespace forms
