// DOS file names on the host: the program writes names as DOS does ("CTL\_VER.DBF",
// "HELP\"), the host file system spells them with slashes and may hold them in any case.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

namespace platform {

// A DOS name as a message on this host writes it: its backslashes as slashes
// ("CTL/_GSET.DBF"). Nothing is looked up; HostPath finds the name's spelling on the host.
std::string SlashedName(std::string dosName);

// The host path for a DOS name. Each part that already exists is found whatever its case,
// as DOS would find it (a door directory copied from DOS may hold "ctl/_ver.dbf"); a part
// that does not exist yet keeps the spelling the program wrote, and so do all after it.
// A final backslash is dropped: "HELP\" names the directory "HELP". A first part that is
// the name of a folder the door holds (door_handle.h) is taken as it is, unlooked at.
std::string HostPath(const std::string& dosName);

// A DOS name found on the host, with what the search for its spelling saw on the way.
struct HostName {
  std::string Path;     // as HostPath gives it
  bool Found = false;   // every part was found (a name missing is ENOENT)
  bool Seen = false;    // Last is the lstat of the last part, taken as the search looked at it
  struct stat Last {};  // only where Seen
};
HostName FindHostName(const std::string& dosName);

// True when `name` matches the DOS wildcard `pattern` by the 8.3 rules: the name and the
// extension are matched apart, "*" stands for the rest of its part, "?" for one character
// or none at the end of a part, and case is ignored. A host name that is not an 8.3 name
// (a second dot, a leading dot, more than 8 + 3 characters) matches no pattern.
bool MatchesDosPattern(const std::string& pattern, const std::string& name);

// The normal files (no directories) that a directory search for `pattern` finds, such as
// "_VELDCON.*" or "HELP\*.HLP": their names as the host spells them, without the directory
// part, sorted by byte value so the order is the same on every run.
std::vector<std::string> FindFiles(const std::string& pattern);

// The DOS directory part of a name, with its final backslash ("HELP\" for "HELP\A.TXT",
// "" for "A.TXT").
std::string DosDirectoryPart(const std::string& dosName);

}  // namespace platform
