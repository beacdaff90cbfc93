// storage/ stands in for the DOS file services and the platform toolkit's dBase III table
// engine: DOS names on the host file system, files written whole, tables and records.
//
// The DOS file services the program uses, on the host file system. Names are DOS names
// (see dos_names.h). Failures raise through RaiseFault with a DOS error number, so the
// fatal report names the real cause.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The DOS error number for a host errno: 2 file not found, 3 path not found, 4 too many
// open files, 5 access denied, 101 disk full. `fallback` serves for any other cause.
uint16_t DosErrorFor(int hostErrno, uint16_t fallback);
// As DosErrorFor, but a file that is missing because its directory is missing is 3 (path
// not found), as DOS reports it, rather than 2.
uint16_t DosOpenErrorFor(int hostErrno, const std::string& hostPath, uint16_t fallback);

// True when a directory search for `name` finds a normal file; the name may hold
// wildcards. Directories do not count.
bool FileExists(const std::string& name);
// True when the host knows `name` at all, file or directory ("HELP" for "HELP\").
bool PathExists(const std::string& name);
// True when `name` is a directory on the host (a plain file in its place is not).
bool IsDirectory(const std::string& name);
// True when the host would let this process write `name`: change a file, or add and
// remove the entries of a directory. Asked of the host itself, outside the file system
// seam: it only chooses the words that tell why a write failed.
bool HostMayWrite(const std::string& name);
// "append-only" or "immutable" when the host's file attributes (chattr +a, +i) keep the file
// `name` from being replaced or changed, whoever asks; "" otherwise. Asked of the host as
// HostMayWrite is, only to choose the words that tell why a write failed.
std::string HostFileGuard(const std::string& name);
// True when `first` and `second` name one and the same file, through links or a linked
// directory (HELP\ a link to the door's own directory, say).
bool SameFile(const std::string& first, const std::string& second);
// Creates the directory `name` spelled as written; true on success. Callers may ignore it.
bool CreateDirectory(const std::string& name);

// Copies `source` to `destination`, replacing an existing destination, and gives the copy
// the source's modification time. The copy is written to a temporary file beside the
// destination and renamed into place, so the destination is whole at every moment.
// Raises "Error reading "/"Error writing " + the failing name + " [CopyFile(" source ","
// destination ")]" with the DOS error number (101 for a short write).
void CopyFile(const std::string& source, const std::string& destination);
// Copies the host file `hostSource` (a path of this machine, not a DOS name) to the DOS
// name `destination` as CopyFile does. Returns false, raising nothing, when it could not.
bool CopyInFromHost(const std::string& hostSource, const std::string& destination);
// Deletes one file; raises "Error erasing " + name with the DOS error number.
void EraseFile(const std::string& name);

}  // namespace platform
