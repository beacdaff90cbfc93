/*
 * Cuts a path at its last slash.
 */
#include "platform/process/host_paths.h"

namespace platform {

std::string DirectoryOf(const std::string& hostPath) {
  size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // Cutting at index 0 would leave an empty string.
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

}  // namespace platform
