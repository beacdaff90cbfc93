// Editing a help text in the help window.
#pragma once

#include <string>
#include <vector>

namespace dialogs {

// Edits the lines in the help window. Esc asks whether to save: true when the answer is
// YES (lines then hold the new text), false for NO; CANCEL goes on editing. Esc on a text
// that is as it was opened leaves at once, with false.
bool EditHelpText(const std::string& title, std::vector<std::string>& lines);

}  // namespace dialogs
