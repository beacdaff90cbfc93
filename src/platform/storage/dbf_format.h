// The dBase III table file as the engine writes and reads it: a 32-byte prefix, one 32-byte
// descriptor per field, a carriage return, then fixed-length records of text and an
// end-of-file mark.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One field definition, the input of CreateDbf.
struct FieldDef {
  std::string Name;  // at most 10 characters; written in upper case
  char Type = 0;     // 'C', 'N' or 'L'
  uint8_t Width = 0;
  uint8_t Decimals = 0;
};

// The date of the last change, as the header keeps it.
struct DbfDate {
  uint8_t YearSince1900 = 0;
  uint8_t Month = 0;
  uint8_t Day = 0;
};

struct TableHeader {
  // The language driver byte: the code page a writer declared for the table's text, 0 when
  // it declared none. The engine keeps it as it was and reads the text as code page 437.
  uint8_t LanguageDriver = 0;
  uint32_t RecordCount = 0;
  uint16_t HeaderLength = 0;  // 32 * (fields + 1) + 1, or more where a writer padded it
  uint16_t RecordLength = 0;  // 1 (deletion flag) + the field widths
  std::vector<FieldDef> Fields;
};

constexpr uint8_t kDbfVersion = 3;
// dBase III's version byte with the flag of a memo file (.DBT) beside the table.
constexpr uint8_t kDbfVersionWithMemo = 0x83;
constexpr size_t kLanguageDriverOffset = 29;
constexpr uint8_t kHeaderEnd = 13;
constexpr uint8_t kEndOfFileMark = 26;
constexpr size_t kDescriptorSize = 32;
constexpr size_t kRecordCountOffset = 4;
constexpr size_t kDateOffset = 1;
// The longest header a file can declare; reading this much covers any header.
constexpr size_t kMaxHeaderLength = 65535;

// A definition the engine can store: type C, N or L, a width above 0 (exactly 1 for L), and
// fewer decimals than the width.
bool ValidFieldDef(const FieldDef& def);

// The header of a table with these (valid) fields and records, dated `date`.
std::string EncodeHeader(const std::vector<FieldDef>& fields, uint32_t recordCount, DbfDate date);

// What is wrong with a file that claims to be a table.
enum class TableFault {
  None,
  NotDbf,     // no dBase III header: too short, wrong version, lengths that disagree
  MemoTable,  // a dBase III table with memo fields, kept in a file beside it
  BadField,   // a field descriptor the engine cannot read
  Truncated,  // the header or the records run past the end of the file
};

// Checks the start of a file of `fileSize` bytes before anything in it is trusted. `start`
// holds the first min(fileSize, kMaxHeaderLength) bytes. Fills `header` when it is sound.
// A missing end-of-file mark, bytes after the last record and bytes between the header's
// carriage return and the first record (a header length larger than the fields need) are
// no fault.
TableFault ParseHeader(std::string_view start, uint64_t fileSize, TableHeader& header);

// Where record `number` (from 1) begins in the file.
uint64_t RecordOffset(const TableHeader& header, uint32_t number);

}  // namespace platform
