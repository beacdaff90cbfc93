/*
 * Converts between the header bytes of a table and the structures the engine works with, and
 * computes where a record starts. Encoding trusts its caller: it lays out the fields it is given
 * without validating them. Parsing trusts nothing: it checks each length before reading what that
 * length covers, and passes each descriptor through ValidFieldDef. Both directions share the
 * offsets below and the little-endian helpers, so a change to the layout must suit both. No state
 * is kept between calls.
 */
#include "platform/storage/dbf_format.h"

#include "platform/storage/ascii_case.h"

namespace platform {
namespace {

constexpr size_t kPrefixSize = 32;
constexpr size_t kNameSize = 11;  // ten characters and at least one zero byte
constexpr size_t kTypeOffset = 11;
constexpr size_t kWidthOffset = 16;
constexpr size_t kDecimalsOffset = 17;

void PutLittleEndian(std::string& out, size_t offset, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Reads from the highest byte down, so the bytes 0x41 0x01 give 0x01, then 0x0141 = 321. The cast
// to uint8_t keeps a byte above 0x7F from being sign-extended into the higher bits. The caller
// makes sure that the range lies within `in`.
uint32_t GetLittleEndian(std::string_view in, size_t offset, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) {
    value = (value << 8) | static_cast<uint8_t>(in[offset + i]);
  }
  return value;
}

}  // namespace

bool ValidFieldDef(const FieldDef& def) {
  if (def.Type != 'C' && def.Type != 'N' && def.Type != 'L') return false;
  if (def.Width == 0) return false;
  if (def.Type == 'L' && def.Width != 1) return false;
  return def.Decimals < def.Width;
}

std::string EncodeHeader(const std::vector<FieldDef>& fields, uint32_t recordCount, DbfDate date) {
  // The final 1 is the closing carriage return: three fields give 32 + 3 * 32 + 1 = 129.
  size_t headerLength = kPrefixSize + kDescriptorSize * fields.size() + 1;
  uint32_t recordLength = 1;
  for (const FieldDef& def : fields) recordLength += def.Width;

  // Starting from zeros pads short names and leaves every byte not set below at 0, the language
  // driver byte included.
  std::string out(headerLength, '\0');
  out[0] = static_cast<char>(kDbfVersion);
  out[kDateOffset] = static_cast<char>(date.YearSince1900);
  out[kDateOffset + 1] = static_cast<char>(date.Month);
  out[kDateOffset + 2] = static_cast<char>(date.Day);
  PutLittleEndian(out, kRecordCountOffset, recordCount, 4);
  PutLittleEndian(out, 8, static_cast<uint32_t>(headerLength), 2);
  PutLittleEndian(out, 10, recordLength, 2);
  for (size_t i = 0; i < fields.size(); ++i) {
    size_t at = kPrefixSize + kDescriptorSize * i;
    const FieldDef& def = fields[i];
    for (size_t c = 0; c < def.Name.size() && c < kNameSize - 1; ++c)
      out[at + c] = AsciiUpper(def.Name[c]);
    out[at + kTypeOffset] = def.Type;
    out[at + kWidthOffset] = static_cast<char>(def.Width);
    out[at + kDecimalsOffset] = static_cast<char>(def.Decimals);
  }
  out[headerLength - 1] = static_cast<char>(kHeaderEnd);
  return out;
}

TableFault ParseHeader(std::string_view start, uint64_t fileSize, TableHeader& header) {
  if (fileSize < kPrefixSize || start.size() < kPrefixSize) return TableFault::NotDbf;
  if (static_cast<uint8_t>(start[0]) == kDbfVersionWithMemo) return TableFault::MemoTable;
  if (static_cast<uint8_t>(start[0]) != kDbfVersion) return TableFault::NotDbf;
  uint32_t headerLength = GetLittleEndian(start, 8, 2);
  if (headerLength < kPrefixSize + 1) return TableFault::NotDbf;
  // Past this check every offset below `headerLength` can be read from `start`, which the
  // descriptor loops rely on.
  if (headerLength > fileSize || headerLength > start.size()) return TableFault::Truncated;
  // The descriptors end with a carriage return where the next one would begin. Other dBase
  // writers may leave bytes between it and the first record; the header length counts them.
  size_t end = kPrefixSize;
  while (end < headerLength && static_cast<uint8_t>(start[end]) != kHeaderEnd)
    end += kDescriptorSize;
  if (end >= headerLength) return TableFault::NotDbf;

  TableHeader read;
  read.LanguageDriver = static_cast<uint8_t>(start[kLanguageDriverOffset]);
  read.RecordCount = GetLittleEndian(start, kRecordCountOffset, 4);
  read.HeaderLength = static_cast<uint16_t>(headerLength);
  read.RecordLength = static_cast<uint16_t>(GetLittleEndian(start, 10, 2));
  size_t fieldCount = (end - kPrefixSize) / kDescriptorSize;
  // Summed in 32 bits, since many wide fields can exceed 65535 and a 16-bit sum could wrap round
  // to match a false record length.
  uint32_t widths = 1;
  for (size_t i = 0; i < fieldCount; ++i) {
    std::string_view d = start.substr(kPrefixSize + kDescriptorSize * i, kDescriptorSize);
    FieldDef def;
    std::string_view name = d.substr(0, kNameSize);
    def.Name = std::string(name.substr(0, name.find('\0')));
    def.Type = d[kTypeOffset];
    def.Width = static_cast<uint8_t>(d[kWidthOffset]);
    def.Decimals = static_cast<uint8_t>(d[kDecimalsOffset]);
    if (!ValidFieldDef(def)) return TableFault::BadField;
    widths += def.Width;
    read.Fields.push_back(def);
  }
  if (read.RecordLength != widths) return TableFault::NotDbf;
  uint64_t needed = headerLength + uint64_t{read.RecordCount} * read.RecordLength;
  if (needed > fileSize) return TableFault::Truncated;
  // `header` is assigned only here, so after any fault the caller's copy is unchanged.
  header = std::move(read);
  return TableFault::None;
}

uint64_t RecordOffset(const TableHeader& header, uint32_t number) {
  // `number` must be at least 1, as 0 would wrap. With a 129-byte header and 21-byte records,
  // record 3 starts at 129 + 2 * 21 = 171.
  return header.HeaderLength + uint64_t{number - 1} * header.RecordLength;
}

}  // namespace platform
