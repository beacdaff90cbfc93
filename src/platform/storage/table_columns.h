// Finding the program's record fields among a table's columns by name, so that a table
// written by another dBase program with its columns in another order is read and written
// column by column, and one whose columns are missing or of another kind is refused.
#pragma once

#include <string>
#include <vector>

#include "platform/storage/dbf_format.h"
#include "platform/storage/record_buffer.h"

namespace platform {

// Finds each field of `buffer` among `columns` by its column's name, without regard to
// case, and checks that the column has the type the field expects and that its variable
// can hold it: text of the variable's width, a logical, a number with or without decimals
// as the variable is (a number's width may differ from the program's). When all are found, the
// buffer's fields are put into the order of `columns` and "" is returned; columns that no field
// asks for are left for the size check. Otherwise the buffer is left as it was and the message of
// the refusal is returned, in two lines: the column and the table `table`, then the column found
// and what was expected of it, or, for a variable that cannot hold a column of the expected shape,
// the kind of variable the program keeps it in.
std::string MatchColumns(RecordBuffer& buffer, const std::vector<FieldDef>& columns,
                         const std::string& table);

// For a table whose record size is not the buffer's: one sentence that names the first
// column at fault, for the sysop: a field of the buffer the table lacks, one it has of
// another shape, or else a column the buffer has no field for. "" when every column fits.
std::string MisfitColumn(const RecordBuffer& buffer, const std::vector<FieldDef>& columns);

// Makes `buffer` read what it can of a table with these columns, whatever its shape: the
// buffer then has one field per column, in table order, holding the variable of the field
// that MatchColumns would bind to it (or whose text variable is wider than the column),
// or no variable (std::monostate). Returns the names
// of the fields bound, in upper case; the others are not read.
std::vector<std::string> BindReadableColumns(RecordBuffer& buffer,
                                             const std::vector<FieldDef>& columns);

}  // namespace platform
