// The three things help shows: a text to read, a text to edit, the list of subjects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class HelpViewEnd { Closed, EditRequested };

// Shows the lines, word-wrapped, in the help window; Up, Down, PgUp, PgDn, Home and End
// scroll, Esc, Enter or a right click close, and the edit key asks to edit the text. An
// edit key code below 0 refuses editing, and the key line then does not offer it.
HelpViewEnd ShowHelpText(const std::string& title, const std::vector<std::string>& lines,
                         int editKeyCode);

// Edits the lines in the help window. Esc asks whether to save: true when the answer is
// YES (lines then hold the new text), false for NO; CANCEL goes on editing. Esc on a text
// that is as it was opened leaves at once, with false.
bool EditHelpText(const std::string& title, std::vector<std::string>& lines);

// Lets the user pick one of the subjects; its index, or -1 for Esc.
int PickHelpSubject(const std::vector<std::string>& subjects);
