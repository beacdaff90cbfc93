// The record of a save of several files that must take effect together. Each file's new
// version is written whole and flushed under a scratch name first; then this record, which
// names every final name with its scratch name and the new file's inode, is written and
// flushed; then the files are put in place one by one; then the record is removed. A copy
// killed at any moment leaves either no record (nothing was put in place yet, or all of it
// was and only the removal was missed, which changes nothing) or a complete one, from
// which the next copy that writes the door puts the rest in place (FinishLeftSave) and a
// copy that only reads finds each file's new version where it is (ReadAsLeftSaveSays).
// A record cut short by a kill while it was written names nothing that was put in place.
//
// The record is a file of the door's own: ".veldconf.saving" in the tables' folder.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

inline constexpr const char* kSaveIntentFile = ".veldconf.saving";

struct IntentEntry {
  std::string Final;   // the name the new file takes (a link's target, as StagedFile saves)
  std::string Staged;  // its scratch name: the new file before it is put in place, the old
                       // one after (the names are exchanged)
  dev_t Device = 0;    // the new file's identity
  ino_t Inode = 0;
};

// Writes the record of `entries` into the directory `dir`, flushed with the directory.
// Returns 0 or errno; on failure no record is left.
int WriteSaveIntent(const std::string& dir, const std::vector<IntentEntry>& entries);
// Removes the record from `dir`, flushed with the directory. Returns 0 or errno.
int RemoveSaveIntent(const std::string& dir);
// Reads a complete record from `dir`; false when there is none, or only one cut short.
bool ReadSaveIntent(const std::string& dir, std::vector<IntentEntry>& entries);

// True when `dir` holds a record (complete or not).
bool LeftSaveRecorded(const std::string& dir);
// For a copy that holds the door lock, before it removes scratch files: completes a save
// that a killed copy left recorded in `dir` (every new file put in place; or, where one of
// them is gone, every one put in place put back), then removes the record, and a record cut
// short too. Nothing when there is none.
void FinishLeftSave(const std::string& dir);
// For a copy that only reads (and writes nothing): from now on the files that a record left
// in `dir` names are read where their new versions are (ReadPathOf). Nothing when there is
// no record.
void ReadAsLeftSaveSays(const std::string& dir);
// Where to read the file at `hostPath` (its final links followed): the new version a left
// save put under its scratch name, or the path itself.
std::string ReadPathOf(const std::string& hostPath);
// Forgets what ReadAsLeftSaveSays found (tests).
void ResetLeftSave();

}  // namespace platform
