// The help context and the help hook's settings: written by the screens that wait for
// input and by the help system's own switches, read by the key hook and the help system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// The longest help subject, in characters: a help file's header names no longer one, an
// entry saved for a longer subject keeps its first this many, and help run from a form
// gives its subject back cut to it.
inline constexpr size_t kHelpSubjectLength = 18;

// HelpContext values: who is waiting for input.
enum HelpContextKind : uint8_t {
  kHelpNone = 0,  // nothing that offers help (the pick menu)
  kHelpMessageBox = 2,
  kHelpForm = 3,
  kHelpEditor = 8,  // 8 and 9: the help text editor handles the help keys itself
  kHelpEditorToo = 9,
  kHelpWaitKey = 10,
};

using HelpProcedure = void (*)(uint8_t& scan);

struct HelpState {
  // The hook.
  uint8_t Keys[3] = {0, 0, 0};  // scan codes of the three help keys
  HelpProcedure Proc = nullptr;
  bool On = false;  // HelpOn
  // The context.
  uint8_t Context = kHelpNone;  // HelpContext
  std::string Subject;          // HelpSubject, at most kHelpSubjectLength characters
  uint16_t Page = 0;            // HelpPage
  int Get = 0;                  // HelpGet: the field of the form being read, 0 outside a read
};

HelpState& Help();
void ResetHelpState();

// The help system's switches: while help is off the help keys reach the reader as keys.
void Set_Help_On();
void Set_Help_Off();
}  // namespace platform
