// The title line on row 25 and the backdrop behind the windows.
#pragma once

#include <string>

namespace app {

// Repaints the backdrop and the title line on row 25, with the version once it is known.
void ShowTitleLine();
// The title line's text for a version (0: not known yet).
std::string TitleText(double version);

}  // namespace app
