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

// Where one field of the record lives: text, logical, whole number, number with decimals.
using FieldSlot = std::variant<TextSlot, bool*, int32_t*, double*>;

// The variables of one record, in the table's field order. They must stay live while the
// table is open in the work area.
struct RecordBuffer {
  bool* Deleted = nullptr;
  std::vector<FieldSlot> Fields;
};

// The buffer size that a table with these fields asks for.
int RuleSize(const std::vector<FieldDef>& fields);
// True when every slot holds the kind (and, for text, the width) of its field.
bool SlotsFit(const RecordBuffer& buffer, const std::vector<FieldDef>& fields);

// The buffer as an empty table leaves it: not deleted, empty texts, false, zeros.
void ClearBuffer(RecordBuffer& buffer);
// Reads a record's text (RecordLength bytes) into the buffer. Character fields come back
// with exactly their width, trailing blanks kept; "T", "t", "Y" and "y" are true; a number
// is read from its text with the blanks removed, and text that is no number reads 0.
void DecodeRecord(std::string_view record, const std::vector<FieldDef>& fields,
                  RecordBuffer& buffer);
// The record's text for the buffer's values: texts left-aligned and padded, numbers right-
// aligned with the field's decimals ('*' filled when they do not fit), logicals T or F.
std::string EncodeRecord(const RecordBuffer& buffer, const std::vector<FieldDef>& fields);

// A number as a numeric field of this width and decimals holds it.
std::string FormatNumber(double value, int width, int decimals);
// The value of a numeric field's text.
double ParseNumber(std::string_view text);

}  // namespace platform
