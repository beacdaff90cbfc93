// A record buffer: the program's own variables that hold one record as native values, and
// the conversion between them and a record's text in the file.
//
// The size of a buffer counts as the toolkit counted it: 1 byte for the deletion flag, then
// per field a length byte and w characters for a character field of width w, 1 byte for a
// logical field, 4 for a numeric field without decimals (a 32-bit integer) and 8 for one
// with decimals (a double).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/storage/dbf_format.h"

namespace platform {

// A character field's variable and the width the program declares for it.
struct TextSlot {
  std::string* Value;
  uint8_t Width;
};

// Where one field of the record lives: text, logical, whole number, number with decimals;
// or nowhere (std::monostate), for a column of a table opened by UseReadable that no
// variable can hold: it is skipped when read.
using FieldSlot = std::variant<TextSlot, bool*, int32_t*, double*, std::monostate>;

// One field of the record: the column it is read from and written to, as the program
// expects it (name, type, width, decimals), and its variable.
struct BufferField {
  FieldDef Column;
  FieldSlot Slot;
};

// The variables of one record. Each names its column, so a table whose columns stand in
// another order is read and written by name; the engine puts the fields into the table's
// order when it opens it. They must stay live while the table is open in the work area.
struct RecordBuffer {
  bool* Deleted = nullptr;
  std::vector<BufferField> Fields;
};

// The buffer size that a table with these fields asks for.
int RuleSize(const std::vector<FieldDef>& fields);
// True when the slot holds the kind (and, for text, the width) of a field `def`.
bool SlotFits(const FieldSlot& slot, const FieldDef& def);

// The buffer as an empty table leaves it: not deleted, empty texts, false, zeros.
void ClearBuffer(RecordBuffer& buffer);
// Decoding and encoding take the buffer's fields in the order of `fields`, one for one.
// Reads a record's text (RecordLength bytes) into the buffer. Character fields come back
// with exactly their width, trailing blanks kept; "T", "t", "Y" and "y" are true; a number
// is read from its text with the blanks removed, and text that is no number reads 0.
void DecodeRecord(std::string_view record, const std::vector<FieldDef>& fields,
                  RecordBuffer& buffer);
// The record's text for the buffer's values: texts left-aligned and padded, numbers right-
// aligned with the field's decimals ('*' filled when they do not fit), logicals T or F. A
// number without decimals takes the width of its column, whatever width the program made
// it with.
std::string EncodeRecord(const RecordBuffer& buffer, const std::vector<FieldDef>& fields);

// The first of the buffer's numbers that its column has no room for, in a sentence naming
// the column, its shape and the value ("PRIV is N(2,0): 255 does not fit"); "" when each
// fits. Such a number would be written as asterisks, which read back as 0.
std::string UnfitNumber(const RecordBuffer& buffer, const std::vector<FieldDef>& fields);

// A number as a numeric field of this width and decimals holds it.
std::string FormatNumber(double value, int width, int decimals);
// The value of a numeric field's text.
double ParseNumber(std::string_view text);

}  // namespace platform
