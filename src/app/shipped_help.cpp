#include "app/shipped_help.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "app/door_files.h"
#include "platform/help/help_file.h"
#include "platform/process/program_path.h"
#include "platform/storage/dos_files.h"

namespace app {

namespace {
constexpr char kShippedName[] = "/_VELDCON.HLP";

// A regular file that help would read: one larger is never copied into a door.
bool IsHelpSizedFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         static_cast<uint64_t>(st.st_size) <= platform::kMaxHelpFileBytes;
}
}  // namespace

std::string LocateShippedHelp() {
  std::string bin = platform::ProgramDirectory();
  if (bin.empty()) return "";
  const std::string candidates[] = {
      // installed: the data folder as seen from the program's folder (../share by default)
      bin + "/" VELDCONF_DATA_FROM_BIN "/veldconf" + kShippedName,
      bin + "/share/veldconf" + kShippedName,  // the build tree
  };
  for (const std::string& path : candidates) {
    char resolved[PATH_MAX];
    if (!IsHelpSizedFile(path) || realpath(path.c_str(), resolved) == nullptr) continue;
    // Help texts kept from this user (root working as a door's owner, an install made
    // readable to root alone) are not copied into a door: the door goes without them.
    if (access(resolved, R_OK) != 0) {
      std::fprintf(stderr,
                   "veldconf: the shipped help texts %s may not be read by this user: a door "
                   "without help gets no copy of them.\n",
                   resolved);
      return "";
    }
    return resolved;
  }
  return "";
}

void InstallShippedHelp(const std::string& shippedHelp) {
  // Whatever has the help file's name stays: a help file of the door's own, or something
  // that is no file (help then says why it cannot be read).
  if (shippedHelp.empty() || platform::PathExists(kHelpFile)) return;
  platform::CopyInFromHost(shippedHelp, kHelpFile);
}

}  // namespace app
