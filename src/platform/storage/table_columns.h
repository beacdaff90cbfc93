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
// case, and checks that the column has the type, width and decimals the field expects and
// that its variable can hold it. When all are found, the buffer's fields are put into the
// order of `columns` and "" is returned; columns that no field asks for are left for the
// size check. Otherwise the buffer is left as it was and the message of the refusal is
// returned, in two lines: the column and the table `table`, then the column found and what
// was expected of it, or, for a variable that cannot hold a column of the expected shape,
// the kind of variable the program keeps it in.
std::string MatchColumns(RecordBuffer& buffer, const std::vector<FieldDef>& columns,
                         const std::string& table);

}  // namespace platform
