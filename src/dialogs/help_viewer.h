// What help shows to read: a help text, and the list of subjects to pick from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dialogs {

enum class HelpViewEnd { Closed, EditRequested };

// Shows the lines, word-wrapped, in the help window; Up, Down, PgUp, PgDn, Home and End
// scroll, Esc, Enter or a right click close, and the edit key asks to edit the text. An
// edit key code below 0 refuses editing, and the key line then does not offer it.
HelpViewEnd ShowHelpText(const std::string& title, const std::vector<std::string>& lines,
                         int editKeyCode);

// Lets the user pick one of the subjects; its index, or -1 for Esc.
int PickHelpSubject(const std::vector<std::string>& subjects);

}  // namespace dialogs
