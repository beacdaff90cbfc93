// The table engine's state, one struct per concern and all of it in one place (Tables()):
// the work area with the table open in it, the table being built, the save of the open
// table, and the group of saves that take effect together. Tests pin FixedDate; the rest
// is the engine's own, shared by its files (dbf_engine.cpp, table_saves.cpp) with the
// helpers below.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/storage/dbf_format.h"
#include "platform/storage/record_buffer.h"
#include "platform/storage/staged_file.h"
#include "platform/storage/unique_fd.h"

namespace platform {

// The one work area: the table open in it and where the program stands in it. Closing
// the table leaves it as `= {}` makes it, its descriptor closed with it.
struct WorkArea {
  UniqueFd Fd;           // the open table; none when no table is open
  std::string Name;      // as the program wrote it, for messages
  std::string HostPath;  // where it was opened
  TableHeader Header;
  RecordBuffer Buffer;
  uint32_t RecNo = 0;    // current record from 1; RecordCount + 1 at end-of-file
  bool Changed = false;  // a record was written: the date is renewed and flushed on close
  // Fd was opened for reading alone, as every table is: a write outside a save (see
  // TableSave) opens the same file for writing first.
  bool ReadOnly = true;
  bool NeverWritten = false;  // opened by UseReadable: APPEND and REPLACE raise 5
  // The column at fault in the table that the last USE refused for its record size, in a
  // sentence for the sysop (see MisfitColumn); "" after any other outcome.
  std::string Misfit;
  // The fields that UseReadable bound, upper-case names.
  std::vector<std::string> ReadColumns;
};

// The table being built (see TableBuild), which outlives the tables opened meanwhile.
struct TableBuilding {
  std::string Name;
  std::unique_ptr<StagedFile> Scratch;  // made by its CreateDbf, standing for the table
  // A write to the scratch file failed (and raised): with errors not fatal the caller may
  // go on, but Finish never puts that table in place.
  bool Failed = false;
};

// A save of the open table in progress (see TableSave); it ends with its table.
struct TableSaving {
  bool Active = false;
  std::unique_ptr<StagedFile> Copy;  // what the writes go to, made at the first write
  bool Failed = false;
  const char* Operation = "";  // the operation that made the copy, for messages
};

// Saves that take effect together (see TableSaves): their flushed copies, waiting beside
// their tables, and whether one of them failed.
struct SaveGroup {
  struct PendingSave {
    std::string Name;
    std::string Operation;
    std::unique_ptr<StagedFile> Copy;
  };
  bool Active = false;
  bool Failed = false;
  std::vector<PendingSave> Pending;
  std::string IntentDir;  // where the group records its renames; "" for no record
};

struct TableState {
  WorkArea Work;
  TableBuilding Build;
  TableSaving Save;
  SaveGroup Group;
  std::optional<DbfDate> FixedDate;  // tests pin the date stamped into headers
};

TableState& Tables();

// For the engine's own files.
// Today's date as headers are stamped with it (FixedDate when set).
DbfDate Today();
// Reads up to `size` bytes at `offset`; fewer only at the end of the file. Returns the
// count read, or -errno.
ssize_t ReadFully(int fd, char* data, size_t size, off_t offset);
// Stamps today's date into the header of the table file `fd`. Returns 0 or errno.
int WriteDate(int fd);
// Forgets the work area (`= {}`) and the save of its table, whose copy is removed, and
// hands back the table's descriptor for the caller to close (by dropping it). A table
// build in progress and a group of saves outlive it.
UniqueFd DetachWorkArea();
// Raises as RaiseFault does; within a group of saves the message also names the tables
// saved before in the group, which the failure leaves as they were.
void RaiseInTable(uint16_t code, const std::string& message);
// The report of a write to table `name` that failed with `err`.
void RaiseWriteFault(int err, const std::string& name, const std::string& operation);
// table_saves.cpp: makes the save's copy ready for a write (made at the first); 0 or errno.
int PrepareSaveWrite(const char* operation);
// table_saves.cpp: a write of the save failed: the save, and its group, are lost.
void LoseSave();

}  // namespace platform
