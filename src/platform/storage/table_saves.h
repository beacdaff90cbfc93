// Saves of the open table that take effect whole or not at all, alone or as a group of
// several tables; they work on the table engine's work area (dbf_engine.h).
#pragma once

#include <string>

namespace platform {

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

}  // namespace platform
