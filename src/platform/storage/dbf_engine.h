// The table engine: one work area in which one dBase III table is open at a time, read and
// written through the program's record buffer.
//
// Every failure raises through RaiseFault with an error number and a message naming the
// table and the operation in brackets. When the raise returns (errors not fatal), the
// operation gives up and leaves the work area as it was before it, or closed when a USE
// failed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/storage/dbf_format.h"
#include "platform/storage/record_buffer.h"
#include "platform/storage/staged_file.h"

namespace platform {

// The work area.
struct TableState {
  int Fd = -1;           // the open table; -1 when none
  std::string Name;      // as the program wrote it, for messages
  std::string HostPath;  // where it was opened
  TableHeader Header;
  RecordBuffer Buffer;
  uint32_t RecNo = 0;    // current record from 1; RecordCount + 1 at end-of-file
  bool Changed = false;  // a record was written: the date is renewed and flushed on close
  // Fd was opened for reading alone, as every table is: a write outside a save (see
  // TableSave) opens the same file for writing first.
  bool ReadOnly = true;
  bool NeverWritten = false;         // opened by UseReadable: APPEND and REPLACE raise 5
  std::optional<DbfDate> FixedDate;  // tests pin the date stamped into headers
  // The column at fault in the table that the last USE refused for its record size, in a
  // sentence for the sysop (see MisfitColumn); "" after any other outcome.
  std::string Misfit;
  // The fields that UseReadable bound, upper-case names.
  std::vector<std::string> ReadColumns;
  // The table being built (see TableBuild) and the scratch file that stands for it, made
  // by its CreateDbf.
  std::string BuildName;
  std::unique_ptr<StagedFile> Build;
  // A write to the build's scratch file failed (and raised): with errors not fatal the
  // caller may go on, but Finish never puts that table in place.
  bool BuildFailed = false;
  // A save in progress (see TableSave): the copy of the open table that its writes go to,
  // made at the first write, and whether a write to it failed.
  bool Saving = false;
  std::unique_ptr<StagedFile> Save;
  bool SaveFailed = false;
  const char* SaveOperation = "";  // the operation that made the copy, for messages
  // Saves that take effect together (see TableSaves): their flushed copies, waiting beside
  // their tables, and whether one of them failed.
  struct PendingSave {
    std::string Name;
    std::string Operation;
    std::unique_ptr<StagedFile> Copy;
  };
  bool Grouped = false;
  bool GroupFailed = false;
  std::vector<PendingSave> Pending;
  std::string IntentDir;  // where the group records its renames; "" for no record
};

TableState& Tables();
// Forgets the work area without writing to its table (tests; StartTables).
void ResetTables();
// Resets the work area and has the program's end close a table left open.
void StartTables();

// Creates table `name` with these fields and no records, replacing a file of that name.
// Raises 211 "Invalid dBASE field definition [CreateDBF]" for a field the engine cannot
// store, and the DOS error number with "Error writing " + name + ". [CreateDbf]" when the
// file cannot be written (101 for a short write). The new file is written whole beside
// its name and renamed into place.
void CreateDbf(const std::string& name, std::span<const FieldDef> fields);

// Closes the open table, if any; with an empty name nothing more. Otherwise opens `name`,
// checks it, checks that `size` is the buffer size its columns ask for (216 "Database
// record/buffer size mismatch: " + name + " [USE]", a line feed and a carriage return,
// "Record Size=" n ", Buffer Size=" size; LastUseMisfit names the column at fault), finds
// each of the buffer's fields among its columns by name (216, naming the column and what
// was expected, when one is missing or of another type), and loads the first record; an
// empty table clears the buffer and leaves the work area at end-of-file. Columns in
// another order are read and written by name, and a number without decimals in the
// width its column has.
// `buffer`'s variables must stay live until the table is closed. The table is opened for
// reading alone, never waiting and refusing anything that is no regular file (5), so a
// table the host lets the program read but not write is read all the same; APPEND and
// REPLACE on it raise 5.
void USE(const std::string& name, RecordBuffer buffer = {}, int size = 0);
// Opens `name` as USE does, but for reading alone and whatever its columns: each field of
// the buffer whose column the table has, of a type its variable holds, is read; the others
// are left cleared, and the table's other columns are skipped. Returns the upper-case names
// of the fields read (none when the table could not be opened, which raises as USE does).
// Serves to read what can still be read of a table of another shape; APPEND and REPLACE
// on it raise 5. It leaves LastUseMisfit as the USE before it left it.
std::vector<std::string> UseReadable(const std::string& name, RecordBuffer buffer);
// The sentence naming the column at fault when the last USE was refused for its record
// size; "" otherwise.
const std::string& LastUseMisfit();
// The header of the open table as the table has it: its columns in its order and widths,
// and the language byte its writer set. An empty header when no table is open.
const TableHeader& OpenTableHeader();
// Adds a record holding the buffer's values at the end; it becomes the current record.
// Neither APPEND nor REPLACE writes a number that its column has no room for: they raise
// 216 naming the column, its shape and the value, and the save they belong to is lost.
void APPEND();
// Makes the first record current and loads it (end-of-file and a cleared buffer when empty).
void GoTop();
// Moves `count` records on and loads that record; off the last one is end-of-file, with a
// cleared buffer. From end-of-file or in an empty table it raises 212.
void SKIP(int count);
// Writes the buffer into the current record; 212 at end-of-file or in an empty table.
void REPLACE();

// A table that is created and filled before it takes its name. From construction until
// Finish, CreateDbf and USE of `name` work on a scratch file of this process beside it (a
// staged file, see staged_file.h), and Finish renames that file into place. A run cut
// short (a full disk, a kill) so leaves either no table, which the next start creates
// again, or the whole one; a build that does not finish removes its scratch file. Messages
// name the table itself. One build at a time.
class TableBuild {
 public:
  explicit TableBuild(const std::string& name);
  TableBuild(const TableBuild&) = delete;  // owns the scratch file
  TableBuild& operator=(const TableBuild&) = delete;
  ~TableBuild();
  // Renames the scratch file to the table's name; the table must be closed. True when the
  // new table took the name; false when a table of that name appeared meanwhile (another
  // process made it): that one is kept and the new one removed; false as well when a write
  // of the build failed (with errors not fatal), and nothing is renamed. Raises the DOS error
  // number with "Error writing " + name + ". [CreateDbf]" when it cannot rename.
  bool Finish();
};

// A save of the open table that takes effect whole or not at all. From construction until
// Finish, APPEND and REPLACE write to a copy of the table beside it (made at the first
// write; reads see the copy too), and Finish stamps today's date into the copy and renames
// it over the table, then closes the table. A save cut short (a failing write, a kill, a
// table closed before Finish) leaves the table exactly as it was and removes the copy.
// Write failures raise as APPEND and REPLACE do ("Error writing " + name + " [REPLACE]"),
// and so does a Finish that cannot flush or rename. The save replaces the very file that
// USE opened: when its name leads elsewhere by the first write or by Finish (another file
// or a link put in its place), it raises 5, naming the table as replaced since it was
// read, and writes nothing. A copy that cannot keep what the table has besides its bytes
// (see StagedFile::BeginReplacing) raises 5 at the first write, naming the table and what
// it would lose ("... would lose its group users in a save as bbs; nothing was saved"),
// with LastSaveLoss telling the remedy; nothing is written. The table must stay open until Finish;
// one save at a time.
class TableSave {
 public:
  TableSave();
  TableSave(const TableSave&) = delete;  // owns the copy
  TableSave& operator=(const TableSave&) = delete;
  ~TableSave();
  // True when the new table took the old one's place; false when nothing was written or a
  // failure was raised (with errors not fatal).
  bool Finish();
};

// Saves of several tables that take effect all together or not at all. From construction
// until Finish, each TableSave::Finish flushes its copy and leaves it beside its table;
// Finish then puts the copies in place in the order of their saves. When one cannot be
// put in place, those before it are put back as they were and Finish raises, naming the
// table that failed and the ones put back (or that could not be). A group that ends without
// Finish, or in which a save failed, leaves every table as it was. One group at a time.
// Across a kill: with `intentDir` (the tables' folder), a group of more than one table
// records its renames there before the first (see save_intent.h), so that a copy killed
// between two of them leaves a save that the next copy completes and readers read whole.
class TableSaves {
 public:
  explicit TableSaves(const std::string& intentDir = "");
  TableSaves(const TableSaves&) = delete;  // owns the waiting copies
  TableSaves& operator=(const TableSaves&) = delete;
  ~TableSaves();
  // True when every saved table took its new contents.
  bool Finish();
};

bool TableOpen();
bool AtEof();
uint32_t RecordCount();
uint32_t CurrentRecord();

}  // namespace platform
