// Where the running program's own file is, so that what is shipped beside it (the help
// texts, ../share/veldconf by default) is found wherever the tree was installed or moved.
#pragma once

#include <string>

namespace platform {

// The directory that holds the running executable, without a final slash; "" when the
// host cannot tell.
std::string ProgramDirectory();

}  // namespace platform
