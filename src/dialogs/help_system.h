// The help system: Set_Help_To opens the help file and installs the help keys; the keys
// then show, edit or list the help texts while a form or a box waits for input.
#pragma once

#include <cstdint>
#include <string>

namespace dialogs {

// Takes the help file `baseName` + ".HLP" (a DOS name such as "HELP\_VELDCON") and makes the
// three scan codes the keys that show the entry of the current context, edit it, and list
// the subjects. The file is neither opened nor made here: each help key reads it, a missing
// one as a file without entries, and the first save makes it; editing fails when it saves.
void Set_Help_To(const std::string& baseName, uint8_t showKey, uint8_t editKey, uint8_t listKey);

// Help runs while a form is being read: `push` and `pop` open and close a GET level of its
// own around it, so that the form being read keeps its fields. The layer that has both
// forms and help (the application) installs them; without them help opens no level.
void SetHelpLevelProcs(void (*push)(), void (*pop)());

// The help key hook (installed as the key layer's help procedure).
void HelpKeyPressed(uint8_t& scan);

// The host path of the help file in use ("" before Set_Help_To).
const std::string& HelpFilePath();

}  // namespace dialogs
