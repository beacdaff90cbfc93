// Host paths taken apart as text, without asking the file system.
#pragma once

#include <string>

namespace platform {

// The directory part of a host path, without its final slash: "." for a bare name, "/" for
// a name in the root ("CTL/_GSET.DBF" gives "CTL", "/etc" gives "/").
std::string DirectoryOf(const std::string& hostPath);

}  // namespace platform
