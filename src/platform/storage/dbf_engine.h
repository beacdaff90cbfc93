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
#include "platform/storage/table_saves.h"
#include "platform/storage/table_state.h"

namespace platform {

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

bool TableOpen();
bool AtEof();
uint32_t RecordCount();
uint32_t CurrentRecord();

}  // namespace platform
