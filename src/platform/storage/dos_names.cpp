#include "platform/storage/dos_names.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/storage/ascii_case.h"
#include "platform/storage/door_handle.h"
#include "platform/storage/file_system.h"

namespace platform {
namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

// The entries of a host directory, sorted; empty when it cannot be read.
std::vector<std::string> DirectoryEntries(const std::string& hostDir) {
  std::vector<std::string> names;
  if (!Files().ListDirectory(hostDir.empty() ? "." : hostDir, names)) names.clear();
  std::sort(names.begin(), names.end());
  return names;
}

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir == "/") return "/" + name;
  return dir + "/" + name;
}

// The spelling of `part` inside `hostDir`: the exact name when it exists (its lstat then in
// `seen`, and `looked` set), else the first entry (in sorted order) that differs only in
// case; empty when there is none.
std::string FindPart(const std::string& hostDir, const std::string& part, struct stat& seen,
                     bool& looked) {
  looked = Files().LinkStat(Join(hostDir, part), &seen) == 0;
  if (looked) return part;
  for (const std::string& entry : DirectoryEntries(hostDir)) {
    if (SameIgnoringCase(entry, part)) return entry;
  }
  return "";
}

// The 8.3 name and extension of a host name, each padded with blanks to 8 and 3.
bool SplitEightThree(const std::string& name, std::string& base, std::string& ext) {
  size_t dot = name.find('.');
  base = name.substr(0, dot);
  ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (ext.find('.') != std::string::npos) return false;
  base.resize(8, ' ');
  ext.resize(3, ' ');
  return true;
}

// One part of a pattern as DOS expands it: "*" becomes "?" up to the part's length, and
// the part is padded with blanks or cut to that length.
std::string ExpandPatternPart(const std::string& part, size_t length) {
  std::string out;
  for (char c : part) {
    if (c == '*') {
      out.resize(length, '?');
      break;
    }
    out += c;
  }
  out.resize(length, ' ');
  return out;
}

bool PartMatches(const std::string& pattern, const std::string& name) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '?' && AsciiUpper(pattern[i]) != AsciiUpper(name[i])) return false;
  }
  return true;
}

}  // namespace

std::string SlashedName(std::string dosName) {
  std::replace(dosName.begin(), dosName.end(), '\\', '/');
  return dosName;
}

std::string HostPath(const std::string& dosName) {
  return FindHostName(dosName).Path;
}

HostName FindHostName(const std::string& dosName) {
  std::string name = SlashedName(dosName);
  HostName found;
  found.Found = true;  // every part so far exists on the host
  std::string& host = found.Path;
  host = (!name.empty() && name[0] == '/') ? "/" : "";
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;
    found.Seen = false;
    // A folder the door holds is where its names are reached from, whatever its name has
    // come to lead to: its spelling needs no look.
    bool held = host.empty() && HoldsFolder(part);
    if (found.Found && !held && part != "." && part != "..") {
      std::string spelled = FindPart(host, part, found.Last, found.Seen);
      if (spelled.empty()) {
        found.Found = false;
      } else {
        part = spelled;
      }
    }
    host = Join(host, part);
  }
  return found;
}

bool MatchesDosPattern(const std::string& pattern, const std::string& name) {
  std::string base, ext;
  if (!SplitEightThree(name, base, ext)) return false;
  size_t dot = pattern.find('.');
  std::string patternBase = pattern.substr(0, dot);
  std::string patternExt = dot == std::string::npos ? "" : pattern.substr(dot + 1);
  return PartMatches(ExpandPatternPart(patternBase, 8), base) &&
         PartMatches(ExpandPatternPart(patternExt, 3), ext);
}

std::string DosDirectoryPart(const std::string& dosName) {
  size_t slash = dosName.find_last_of("\\/");
  return slash == std::string::npos ? "" : dosName.substr(0, slash + 1);
}

std::vector<std::string> FindFiles(const std::string& pattern) {
  std::string dosDir = DosDirectoryPart(pattern);
  std::string filePattern = pattern.substr(dosDir.size());
  std::string hostDir = dosDir.empty() ? "" : HostPath(dosDir);
  std::vector<std::string> found;
  for (const std::string& entry : DirectoryEntries(hostDir)) {
    if (!MatchesDosPattern(filePattern, entry)) continue;
    struct stat st;
    if (Files().Stat(Join(hostDir, entry), &st) == 0 && S_ISREG(st.st_mode)) {
      found.push_back(entry);
    }
  }
  return found;
}

}  // namespace platform
