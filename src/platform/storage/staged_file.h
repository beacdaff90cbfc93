// A new file built under a temporary name beside its final name, then flushed to the disk
// and renamed into place: whoever looks, at any moment, sees either the old file or the
// whole new one.
//
// Links. A final name that is a symbolic link is not replaced by the new file: the link is
// followed to the file it names, the new file is built beside that target and renamed over
// it, so the link stays and nothing outside the target it names is written. Every save of
// the program (tables, help texts, copies) goes this way.
//
// Temporary names are ".veldconf-" and six characters, unique per file: two processes
// never share one, and the leading dot keeps them out of every DOS directory search.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/storage/unique_fd.h"

namespace platform {

// Host errno value for a write that stored fewer bytes than asked (the disk is full).
constexpr int kShortWrite = -1;
// Answer of a save whose name no longer leads to the file that was loaded: another file, a
// link or anything else was put in its place meanwhile. Nothing was written.
constexpr int kNotTheLoadedFile = -2;
// Answer of a save that could not give the new file everything of the old one that a
// rewrite in place would keep (its owner, group, mode bits, ACL, an extended attribute, or
// its other names when it has several): nothing was written, and LastSaveLoss tells what
// would have been lost and how the sysop can let the save keep it.
constexpr int kWouldLose = -3;

struct SaveLoss {
  std::string What;    // "its group users and its attribute trusted.x"
  std::string Remedy;  // one sentence: what the sysop may do so that a save keeps it all
};
// What the last save refused with kWouldLose would have lost; empty before any.
const SaveLoss& LastSaveLoss();
// `text` with each line longer than `width` broken at its last blanks that keep it within
// (a word longer than the width stays whole): the report of a fatal error counts its rows
// by line feeds.
std::string WrappedAt(const std::string& text, size_t width);
// "a", "a and b", "a, b and c": `items` as a sentence names them.
std::string Listed(const std::vector<std::string>& items);
// Notes the attributes of `hostPaths` (their names not followed) that only root may see
// and set (trusted.*, security.*), for a process that is root now and will then work as
// another user: that user cannot even list them, so a save could not tell that it drops
// them. Opens nothing; a save of a file noted (the same inode) then counts them as lost.
void NoteRootsAttributes(const std::vector<std::string>& hostPaths);

class StagedFile {
 public:
  StagedFile() = default;
  StagedFile(const StagedFile&) = delete;  // owns a descriptor and a temporary file
  StagedFile& operator=(const StagedFile&) = delete;
  // Closes and removes the temporary file: the new file unless Rename put it in place, the
  // old one that Rename put aside otherwise.
  ~StagedFile();

  // Creates the temporary file beside `finalHostPath`, or beside the file it names when
  // it is a link, with `mode` less the process's umask. Returns 0 or errno: EACCES, with
  // nothing made, when what stands at the final name is not a regular file, ELOOP when it
  // is a loop of links or a chain too long to follow.
  int Begin(const std::string& finalHostPath, mode_t mode);
  // Begins the new version of a file that was loaded, `loaded` being what fstat said of
  // the descriptor it was read through. The final name (its links followed, as Begin
  // follows them) must still lead to that very file, and this process must be allowed to
  // write it: otherwise the answer is kNotTheLoadedFile, or EACCES (EROFS), and nothing is
  // made. The new file gets the old one's owner and group, its permission bits exactly,
  // its ACL and every other extended attribute, as a file rewritten in place keeps them;
  // what this process may not give it (another owner, a group it is not in, a trusted.*
  // attribute, the other names of a file with several) is never dropped in silence: the
  // answer is kWouldLose, nothing is left behind, and LastSaveLoss says what. Rename checks
  // the name once more. Returns 0 or errno.
  int BeginReplacing(const std::string& finalHostPath, const struct stat& loaded);
  // Appends bytes. Returns 0, errno, or kShortWrite.
  int Write(const char* data, size_t size);
  int Descriptor() const { return fd_.Get(); }
  const std::string& TemporaryPath() const { return temp_path_; }
  // Where Commit puts the file: the final name, or the target of the link it was.
  const std::string& FinalPath() const { return final_path_; }
  // Flushes, closes and renames the file into place: Flush, then Rename. Returns 0 or errno.
  int Commit() {
    int err = Flush();
    return err != 0 ? err : Rename(true);
  }
  // Flushes the file to the disk and closes it. Returns 0 or errno.
  int Flush();
  // Renames the flushed file into place and flushes the directory; a directory that cannot
  // be flushed fails the rename, which is then undone where it can be. Returns 0 or errno.
  // With `replace` false a file that took the final name meanwhile is kept: the new one is
  // removed and the answer is EEXIST.
  // After BeginReplacing the names are exchanged, so that the old file stays, under the
  // temporary name, until this object ends (or PutBack gives it its name again); when what
  // the exchange put aside is not the loaded file, the names are exchanged back and the
  // answer is kNotTheLoadedFile. A final name that cannot be renamed over because it is a
  // mount point of its own (a single file bound into place, EBUSY) is written in place
  // instead, flushed, keeping the old bytes for PutBack.
  int Rename(bool replace);
  // Undoes a Rename after BeginReplacing: the old file is put back under the final name.
  // Returns 0 or errno.
  int PutBack();
  // True when the last Rename failed because the directory could not be flushed (a
  // failure of the disk, not a refusal of the name).
  bool DirectoryFlushFailed() const { return directory_flush_failed_; }

 private:
  int RenameLoaded();
  int RenameNew(bool replace);
  int WriteInPlace();
  bool IsLoadedFile(const struct stat& st) const;

  UniqueFd fd_;
  // The new file until Rename; then the old one it put aside, if any. Removed at the end.
  std::string temp_path_;
  std::string final_path_;
  bool replacing_ = false;  // BeginReplacing: the loaded file's identity follows
  dev_t loaded_device_ = 0;
  ino_t loaded_inode_ = 0;
  // Where Rename left things: the old file aside under the temporary name (Exchanged), the
  // new file where none was (Made) or over the old one (Renamed), or written in place.
  enum class Placed { No, Exchanged, Made, Renamed, InPlace } placed_ = Placed::No;
  bool directory_flush_failed_ = false;
  std::string old_bytes_;  // the loaded file's bytes, after a write in place
};

// The file that `hostPath` stands for once its final links are followed (the path itself
// when it is no link); links inside the directory part are left to the host.
std::string FollowLinks(const std::string& hostPath);
// Writes all `size` bytes at `offset` with one write. Returns 0, errno, or kShortWrite.
int WriteAt(int fd, const void* data, size_t size, off_t offset);
// Flushes the directory entry of `hostPath` (after a rename). Returns 0 or errno; a file
// system that cannot flush a directory at all (EINVAL) counts as flushed.
int SyncDirectoryOf(const std::string& hostPath);
// Removes the temporary files that a run cut short (a kill, a power cut) left in the host
// directory `hostDir`: regular files named as StagedFile names them, nothing else. Only a
// process that knows no other one is saving there (it holds the door lock) may call it.
void RemoveStagedLeftovers(const std::string& hostDir);
// True for a name that StagedFile makes.
bool IsStagedName(const std::string& name);

}  // namespace platform
