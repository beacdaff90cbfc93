#include "platform/storage/save_intent.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <sstream>

#include "platform/storage/file_system.h"
#include "platform/storage/staged_file.h"

namespace platform {
namespace {

constexpr char kFirstLine[] = "veldconf save\n";
constexpr char kLastLine[] = "end\n";

// The files a reader reads from their scratch names: final name, scratch name.
std::vector<std::pair<std::string, std::string>> redirects;

std::string RecordPath(const std::string& dir) {
  return (dir.empty() ? std::string(".") : dir) + "/" + kSaveIntentFile;
}

// A path in the record: its length, a blank and its bytes, so any byte may be in it.
void PutPath(std::string& text, const std::string& path) {
  text += std::to_string(path.size()) + " " + path + " ";
}

bool TakePath(std::istream& in, std::string& path) {
  size_t size = 0;
  if (!(in >> size) || in.get() != ' ' || size > 4096) return false;
  path.resize(size);
  if (!in.read(path.data(), static_cast<std::streamsize>(size))) return false;
  return in.get() == ' ';
}

// What stands under `path`, its links not followed: 0 when nothing does.
ino_t InodeAt(const std::string& path, dev_t device) {
  struct stat st;
  if (Files().LinkStat(path, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != device) return 0;
  return st.st_ino;
}

int ReadWhole(const std::string& path, std::string& text) {
  int fd = Files().Open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st;
  int err = 0;
  if (Files().FileStat(fd, &st) != 0) {
    err = errno;
  } else if (!S_ISREG(st.st_mode) || st.st_size > 64 * 1024) {
    err = EINVAL;  // no record of this program's
  } else {
    text.resize(static_cast<size_t>(st.st_size));
    ssize_t n = Files().ReadAt(fd, text.data(), text.size(), 0);
    if (n < 0) err = errno;
    if (n >= 0) text.resize(static_cast<size_t>(n));
  }
  Files().Close(fd);
  return err;
}

}  // namespace

int WriteSaveIntent(const std::string& dir, const std::vector<IntentEntry>& entries) {
  std::string text = kFirstLine;
  for (const IntentEntry& entry : entries) {
    text += std::to_string(entry.Device) + " " + std::to_string(entry.Inode) + " ";
    PutPath(text, entry.Final);
    PutPath(text, entry.Staged);
    text += "\n";
  }
  text += kLastLine;
  // Written whole under a scratch name and renamed into place: a record is there complete
  // or not at all (a kill in between leaves only a scratch file, removed later).
  StagedFile record;
  int err = record.Begin(RecordPath(dir), 0600);
  if (err == 0) err = record.Write(text.data(), text.size());
  if (err == 0) err = record.Flush();
  if (err == 0) err = record.Rename(true);
  return err;
}

int RemoveSaveIntent(const std::string& dir) {
  if (Files().Unlink(RecordPath(dir)) != 0 && errno != ENOENT) return errno;
  return SyncDirectoryOf(RecordPath(dir));
}

bool ReadSaveIntent(const std::string& dir, std::vector<IntentEntry>& entries) {
  entries.clear();
  std::string text;
  if (ReadWhole(RecordPath(dir), text) != 0) return false;
  const std::string first = kFirstLine, last = kLastLine;
  if (text.size() < first.size() + last.size() || text.compare(0, first.size(), first) != 0 ||
      text.compare(text.size() - last.size(), last.size(), last) != 0)
    return false;
  std::istringstream in(text.substr(first.size(), text.size() - first.size() - last.size()));
  for (;;) {
    IntentEntry entry;
    unsigned long long device = 0, inode = 0;
    if (!(in >> device)) break;
    if (!(in >> inode) || in.get() != ' ' || !TakePath(in, entry.Final) ||
        !TakePath(in, entry.Staged) || in.get() != '\n')
      return false;
    entry.Device = static_cast<dev_t>(device);
    entry.Inode = static_cast<ino_t>(inode);
    entries.push_back(std::move(entry));
  }
  return in.eof() && !entries.empty();
}

bool LeftSaveRecorded(const std::string& dir) {
  struct stat st;
  return Files().LinkStat(RecordPath(dir), &st) == 0;
}

void FinishLeftSave(const std::string& dir) {
  std::vector<IntentEntry> entries;
  struct stat st;
  bool recorded = ReadSaveIntent(dir, entries);
  if (!recorded) {
    if (Files().LinkStat(RecordPath(dir), &st) == 0) RemoveSaveIntent(dir);
    return;
  }
  // All forward when every new file is still there, under one name or the other; else
  // all back, as the save would have been undone had it failed there.
  bool whole = std::all_of(entries.begin(), entries.end(), [](const IntentEntry& e) {
    return InodeAt(e.Final, e.Device) == e.Inode || InodeAt(e.Staged, e.Device) == e.Inode;
  });
  for (const IntentEntry& e : entries) {
    bool placed = InodeAt(e.Final, e.Device) == e.Inode;
    if (whole && !placed) {
      if (Files().Rename(e.Staged, e.Final) != 0) return;  // the record stays for the next
    } else if (!whole && placed && InodeAt(e.Staged, e.Device) != 0) {
      if (Files().ExchangeNames(e.Staged, e.Final) != 0) return;
    } else {
      continue;
    }
    if (SyncDirectoryOf(e.Final) != 0) return;
  }
  RemoveSaveIntent(dir);
}

void ReadAsLeftSaveSays(const std::string& dir) {
  redirects.clear();
  std::vector<IntentEntry> entries;
  if (!ReadSaveIntent(dir, entries)) return;
  bool whole = std::all_of(entries.begin(), entries.end(), [](const IntentEntry& e) {
    return InodeAt(e.Final, e.Device) == e.Inode || InodeAt(e.Staged, e.Device) == e.Inode;
  });
  // As FinishLeftSave would leave them: the new versions, or where one is gone the old.
  for (const IntentEntry& e : entries) {
    bool placed = InodeAt(e.Final, e.Device) == e.Inode;
    if (whole && !placed) redirects.push_back({e.Final, e.Staged});
    if (!whole && placed && InodeAt(e.Staged, e.Device) != 0)
      redirects.push_back({e.Final, e.Staged});
  }
}

std::string ReadPathOf(const std::string& hostPath) {
  if (redirects.empty()) return hostPath;
  std::string final = FollowLinks(hostPath);
  for (const auto& [from, to] : redirects)
    if (from == final) return to;
  return hostPath;
}

void ResetLeftSave() {
  redirects.clear();
}

}  // namespace platform
