#include "platform/process/program_path.h"

#include <limits.h>
#include <unistd.h>

namespace platform {

std::string ProgramDirectory() {
  char path[PATH_MAX];
  // The kernel's link names the file that was started, after every symlink on the way.
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  std::string exe(path, static_cast<size_t>(length));
  size_t slash = exe.find_last_of('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : exe.substr(0, slash);
}

}  // namespace platform
