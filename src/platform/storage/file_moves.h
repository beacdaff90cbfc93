// Moving a file of the door into one of its folders, as a DOS copy and erase did: by a
// rename where both are on one file system, so that nothing is copied at all and no disk
// fills up, by a copy and an erase only across file systems.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

enum class MoveResult {
  Moved,
  Left,  // not a file to move (a link, a FIFO, a device, a directory, or too large): it stays
};

// Moves `source` to `destination` (DOS names), replacing a file that has that name: only
// a regular file that is no link and holds at most `mostBytes` (a sparse file's length
// counts, not what it takes on the disk). A destination that is a link is followed to the
// file it names, as every save follows one. Where the rename cannot be made (another
// file system, a destination that is no file) the file is copied with CopyFile and erased
// with EraseFile, which raise their errors as always, the source whole until the copy is.
MoveResult MoveFile(const std::string& source, const std::string& destination, uint64_t mostBytes);

}  // namespace platform
