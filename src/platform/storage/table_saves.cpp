#include "platform/storage/table_saves.h"

#include <errno.h>
#include <sys/stat.h>

#include <vector>

#include "platform/process/error_codes.h"
#include "platform/storage/dos_files.h"
#include "platform/storage/file_system.h"
#include "platform/storage/save_intent.h"
#include "platform/storage/staged_file.h"
#include "platform/storage/table_state.h"

namespace platform {
namespace {

// The engine's one state (table_state.h): a save works on its work area and its save.
TableState& state = Tables();

// Copies the whole open table into a new staged file beside it (beside the file it names
// when it is a link), with the table's own owner, permissions and attributes; the name
// must still lead to the file USE opened. Returns 0 or errno.
int MakeSaveCopy(const char* operation) {
  struct stat st;
  if (Files().FileStat(state.Work.Fd.Get(), &st) != 0) return errno;
  auto copy = std::make_unique<StagedFile>();
  int err = copy->BeginReplacing(state.Work.HostPath, st);
  std::string chunk(64 * 1024, '\0');
  for (off_t offset = 0; err == 0;) {
    ssize_t n = ReadFully(state.Work.Fd.Get(), chunk.data(), chunk.size(), offset);
    if (n < 0) err = static_cast<int>(-n);
    if (n <= 0) break;
    err = copy->Write(chunk.data(), static_cast<size_t>(n));
    offset += n;
  }
  if (err != 0) return err;
  state.Save.Copy = std::move(copy);
  state.Save.Operation = operation;
  return 0;
}

}  // namespace

int PrepareSaveWrite(const char* operation) {
  // With errors not fatal a caller may go on writing after a failure: the save is lost
  // already, and writing to the table in place now would break it up.
  if (state.Save.Failed) return EIO;
  return state.Save.Copy ? 0 : MakeSaveCopy(operation);
}

void LoseSave() {
  state.Save.Failed = true;
  state.Save.Copy.reset();
  if (state.Group.Active) state.Group.Failed = true;
}

TableSave::TableSave() {
  state.Save.Active = true;
  state.Save.Failed = false;
  state.Save.Copy.reset();
}

TableSave::~TableSave() {
  if (state.Save.Active && state.Save.Failed && state.Group.Active) state.Group.Failed = true;
  state.Save.Active = false;
  state.Save.Failed = false;
  state.Save.Copy.reset();  // removes a copy that did not take the table's place
}

bool TableSave::Finish() {
  std::unique_ptr<StagedFile> copy = std::move(state.Save.Copy);
  bool saving = state.Save.Active && !state.Save.Failed;
  state.Save.Active = false;
  state.Save.Failed = false;
  if (!saving && state.Group.Active) state.Group.Failed = true;
  if (!saving || !copy || !state.Work.Fd.Valid()) return false;
  std::string name = state.Work.Name;
  std::string operation = state.Save.Operation;
  int err = WriteDate(copy->Descriptor());
  if (err == 0) err = state.Group.Active ? copy->Flush() : copy->Commit();
  if (err != 0) {
    if (state.Group.Active) state.Group.Failed = true;
    RaiseWriteFault(err, name, operation);
    return false;
  }
  // The table now is the new file (or will be, with its group); the old one, still open,
  // is closed unchanged.
  state.Work.Changed = false;
  DetachWorkArea();
  if (state.Group.Active) state.Group.Pending.push_back({name, operation, std::move(copy)});
  return true;
}

TableSaves::TableSaves(const std::string& intentDir) {
  state.Group.Active = true;
  state.Group.Failed = false;
  state.Group.Pending.clear();
  state.Group.IntentDir = intentDir;
}

TableSaves::~TableSaves() {
  state.Group.Active = false;
  state.Group.Failed = false;
  state.Group.Pending.clear();  // removes copies that never took their tables' places
  state.Group.IntentDir.clear();
}

namespace {
// Writes the record of the renames of `pending` into `dir`; raises and returns false when
// it cannot be written, and nothing is put in place.
bool RecordRenames(const std::vector<SaveGroup::PendingSave>& pending, const std::string& dir) {
  std::vector<IntentEntry> entries;
  int err = 0;
  for (const SaveGroup::PendingSave& save : pending) {
    struct stat st;
    if (Files().LinkStat(save.Copy->TemporaryPath(), &st) != 0) {
      err = errno;
      break;
    }
    entries.push_back({save.Copy->FinalPath(), save.Copy->TemporaryPath(), st.st_dev, st.st_ino});
  }
  if (err == 0) err = WriteSaveIntent(dir, entries);
  if (err == 0) return true;
  std::vector<std::string> names;
  for (const SaveGroup::PendingSave& save : pending) names.push_back(save.Name);
  RaiseInTable(DosErrorFor(err, kDiskWriteError),
               "Error writing " + Listed(names) + " (the record of their save, " + kSaveIntentFile +
                   "); nothing was saved [" + pending.front().Operation + "]");
  return false;
}

}  // namespace

bool TableSaves::Finish() {
  std::vector<SaveGroup::PendingSave> pending = std::move(state.Group.Pending);
  bool failed = state.Group.Failed;
  std::string intentDir = std::move(state.Group.IntentDir);
  state.Group.Active = false;
  state.Group.Failed = false;
  state.Group.Pending.clear();
  state.Group.IntentDir.clear();
  if (failed) return false;  // a save of the group failed, and has raised
  // Every copy is whole and flushed: the renames to come are recorded first.
  const bool recorded = pending.size() > 1 && !intentDir.empty();
  if (recorded && !RecordRenames(pending, intentDir)) return false;
  for (size_t i = 0; i < pending.size(); ++i) {
    int err = pending[i].Copy->Rename(true);
    if (err == 0) continue;
    std::vector<std::string> putBack, notPutBack;
    for (size_t j = i; j-- > 0;) {
      (pending[j].Copy->PutBack() == 0 ? putBack : notPutBack).push_back(pending[j].Name);
    }
    std::string message = err == kNotTheLoadedFile
                              ? pending[i].Name +
                                    " was replaced by another file since it was read;" +
                                    " nothing was saved"
                              : "Error writing " + pending[i].Name;
    if (!putBack.empty()) message += "; " + Listed(putBack) + " kept as before";
    if (!notPutBack.empty()) message += "; " + Listed(notPutBack) + " could not be put back";
    // Put back as far as it could be: what the record would finish is what now stands.
    if (recorded) RemoveSaveIntent(intentDir);
    RaiseInTable(DosErrorFor(err, kDiskWriteError), message + " [" + pending[i].Operation + "]");
    return false;
  }
  // Every table is in place: the save is done. A record whose removal did not reach the
  // disk names only what is in place now, which the next copy finds so and removes. The
  // old files, put aside, go with the copies; a copy killed before that leaves them to the
  // next one's removal of scratch files.
  if (recorded) RemoveSaveIntent(intentDir);
  return true;
}

}  // namespace platform
