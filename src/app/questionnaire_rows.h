// The eleven questionnaire rows A to K of CTL\_FSET.DBF, as the door asks them.
#pragma once

namespace app {

// Rows (1 to 11) whose requirement is a minimum length rather than yes or no: Name,
// Address, CTY,ST ZIP, Country and Your BBS.
bool IsLengthRow(int i);

}  // namespace app
