// The room a settings table's columns leave for the values of their fields. A table that
// another dBase tool wrote may keep a whole number in a column narrower than the program's
// field (PRIV N(2,0) where the program makes N(3,0)): such a column holds fewer values than
// the field's range, and a value beyond it would be written as asterisks. The field's range
// is narrowed to what the column holds, so the screens and the commands refuse such a value
// with the field's own range message before anything is written.
#pragma once

#include <string>
#include <vector>

#include "forms/field_rules.h"
#include "platform/storage/dbf_format.h"

namespace app {

// The column of `columns` that holds the field of `rule` ("PRIV", "A.REQUIRED" is kept in
// REQUIRED), by name in any case; nullptr when the table has none.
const platform::FieldDef* ColumnOfRule(const forms::FieldRule& rule,
                                       const std::vector<platform::FieldDef>& columns);
// The rule's high bound as its column narrows it, "" when the column holds the whole range
// (or the rule has no range, or no column).
std::string NarrowedHigh(const forms::FieldRule& rule,
                         const std::vector<platform::FieldDef>& columns);
// Narrows the range of every whole-number rule whose column holds fewer digits than its
// range needs: PRIV in an N(2,0) column takes 0 to 99.
void FitRangesToColumns(std::vector<forms::FieldRule>& rules,
                        const std::vector<platform::FieldDef>& columns);
// Why `rule`'s range is narrower than the program's, for a message: "PRIV is N(2,0) in the
// table"; "" when it is not.
std::string NarrowingNote(const forms::FieldRule& rule,
                          const std::vector<platform::FieldDef>& columns);

}  // namespace app
