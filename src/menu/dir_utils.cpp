/*
 * Tests for and creates directories after dropping the path's last character, whatever it is, so
 * callers must pass the final backslash. An empty remainder touches no disk.
 */
#include "menu/dir_utils.h"

#include "platform/storage/dos_files.h"

namespace menu {

namespace {
std::string WithoutLastCharacter(const std::string& path) {
  return path.empty() ? path : path.substr(0, path.size() - 1);
}
}  // namespace

bool DirExists(const std::string& path) {
  std::string name = WithoutLastCharacter(path);
  return !name.empty() && platform::PathExists(name);
}

void MakeDir(const std::string& path) {
  std::string name = WithoutLastCharacter(path);
  if (!name.empty()) platform::CreateDirectory(name);
}

}  // namespace menu
