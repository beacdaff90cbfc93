// The message of a refused value on the top row, waiting for a key.
#pragma once

#include <string>

namespace forms {

// Shows `text` followed by "   Press any key..." on row 1, from column 19 or as far right as
// all of it fits, with the cursor on its first character, until a key is pressed, then puts
// the row back as it was.
void ShowFieldMessage(const std::string& text);
// The range message: ShowFieldMessage of "Range = low to high".
void ShowRangeMessage(const std::string& low, const std::string& high);

}  // namespace forms
