#include "platform/storage/file_moves.h"

#include <errno.h>
#include <sys/stat.h>

#include "platform/storage/dos_files.h"
#include "platform/storage/dos_names.h"
#include "platform/storage/file_system.h"
#include "platform/storage/staged_file.h"

namespace platform {
namespace {

// True when the rename may stand in for the copy: nothing is at `to`, or a regular file
// that the move is to replace. Whatever else has the name is left to CopyFile, which
// refuses to put a file in its place and says so.
bool RenameMayReplace(const std::string& to) {
  struct stat st;
  if (Files().LinkStat(to, &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode);
}

}  // namespace

MoveResult MoveFile(const std::string& source, const std::string& destination, uint64_t mostBytes) {
  std::string from = HostPath(source);
  struct stat st;
  if (Files().LinkStat(from, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<uint64_t>(st.st_size) > mostBytes)
    return MoveResult::Left;
  std::string to = FollowLinks(HostPath(destination));
  if (RenameMayReplace(to) && Files().Rename(from, to) == 0) {
    SyncDirectoryOf(to);
    SyncDirectoryOf(from);
    return MoveResult::Moved;
  }
  CopyFile(source, destination);
  EraseFile(source);
  return MoveResult::Moved;
}

}  // namespace platform
