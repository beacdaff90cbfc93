// The form-entry layer's program-wide state: the GET levels and their tables, the hint
// procedure, and the state that the field editors, the ReadGets loop and the hook
// procedures share. The country settings keep a state of their own (country.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "forms/get_entry.h"

namespace forms {

// How the last read ended (ReadExitCode); a positive value means the user abandoned the form.
enum ReadExit : int8_t {
  kReadBackward = -2,  // PgUp, Ctrl-P, or backing out of field 1 with Up, Shift-Tab or Left
  kReadForward = -1,   // PgDn, Ctrl-N
  kReadCompleted = 0,  // moved past the last field, Ctrl-W, Ctrl-End
  kReadQuit = 1,       // Ctrl-Q
  kReadEscaped = 2,    // Esc or a right click, while EscapeEnabled
};

// One GET level.
struct GetLevelState {
  std::unique_ptr<GetTable> Table;     // null while the level is not open
  std::string* SavedBuffer = nullptr;  // CurrentBuffer in force when a hook was called here
  int Count() const { return Table ? Table->Count : 0; }
};

struct FormsState {
  int GetLevel = 1;                                     // the level in force, 1 to 6
  std::array<GetLevelState, kMaxGetLevels + 1> Levels;  // indexed by level; [0] unused
  FormProc HintProc = nullptr;

  // The field being edited.
  std::string EditBuffer;
  int Cursor = 0;         // column; one before the first or after the last asks to leave
  bool FirstKey = false;  // no key handled yet in this field
  bool Typed = false;     // the typed-character editor took a character
  int ChoiceIndex = 0;    // position in an M field's list of choices

  // Shared with callers and hook procedures.
  uint8_t ExitKey = 0;
  int CurrentGet = 0;                    // number of the GET being edited, from 1
  int SGNextField = 0;                   // 0 = none
  int8_t ReadExitCode = kReadCompleted;  // a ReadExit
  std::string* CurrentBuffer = nullptr;  // the EditBuffer in force
  bool ValidOk = true;
  bool EscapeEnabled = false;
  bool RangeMessage = true;

  // The level in force; GetLevel must lie in 1..6.
  GetLevelState& Level() { return Levels[GetLevel]; }
};

FormsState& Forms();
// Back to the values before start-up, every level closed (tests).
void ResetFormsState();

}  // namespace forms
