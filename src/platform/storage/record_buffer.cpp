/*
 * Converts table rows between fixed-width text records and the program's variables, which a
 * RecordBuffer reaches through one slot per column. A record is one deletion mark followed by the
 * columns at their declared widths with no separators, so the field list alone tells where a
 * column begins. DecodeRecord and EncodeRecord walk that list by index alongside the buffer's
 * slots, so both must be in the same order, with slots of the kinds SlotFits accepts. Numbers pass
 * through ParseNumber and FormatNumber; UnfitNumber finds beforehand a value that encoding would
 * turn into asterisks.
 */
#include "platform/storage/record_buffer.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/storage/decimal_text.h"

namespace platform {
namespace {

int SlotSize(const FieldDef& def) {
  if (def.Type == 'C') return 1 + def.Width;
  if (def.Type == 'L') return 1;
  return def.Decimals == 0 ? 4 : 8;
}

}  // namespace

bool SlotFits(const FieldSlot& slot, const FieldDef& def) {
  switch (def.Type) {
    case 'C':
      // The width is compared only after the kind is known, as std::get throws on a slot of
      // another kind.
      return std::holds_alternative<TextSlot>(slot) && std::get<TextSlot>(slot).Width == def.Width;
    case 'L':
      return std::holds_alternative<bool*>(slot);
    case 'N':
      return def.Decimals == 0 ? std::holds_alternative<int32_t*>(slot)
                               : std::holds_alternative<double*>(slot);
    default:
      return false;
  }
}

namespace {

// Digits with an optional sign and at most one decimal point; nothing else is a number.
bool LooksNumeric(std::string_view text) {
  size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  bool digit = false, point = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // An empty text, a lone sign or a lone point has no digit and is refused, while "5." and ".5"
  // pass.
  return digit;
}

// A whole-number field's value, held within the 32-bit range of its variable.
int32_t ToInt32(double value) {
  constexpr double lo = std::numeric_limits<int32_t>::min();
  constexpr double hi = std::numeric_limits<int32_t>::max();
  // The bounds are tested before the cast, since casting a double outside the int32_t range is
  // undefined. A fraction is cut toward zero: 2.9 gives 2.
  if (value <= lo) return std::numeric_limits<int32_t>::min();
  if (value >= hi) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

std::string FitText(const std::string& text, size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

}  // namespace

// One byte for the record itself plus each field's slot: C of width 10, L, N without decimals and
// N with two give 1 + 11 + 1 + 4 + 8 = 25.
int RuleSize(const std::vector<FieldDef>& fields) {
  int size = 1;
  for (const FieldDef& def : fields) size += SlotSize(def);
  return size;
}

void ClearBuffer(RecordBuffer& buffer) {
  if (buffer.Deleted != nullptr) *buffer.Deleted = false;
  for (BufferField& field : buffer.Fields) {
    std::visit(
        [](auto& target) {
          using T = std::decay_t<decltype(target)>;
          if constexpr (std::is_same_v<T, TextSlot>) {
            target.Value->clear();
          } else if constexpr (std::is_same_v<T, std::monostate>) {
            // a column no variable reads
          } else {
            *target = {};
          }
        },
        field.Slot);
  }
}

// Right-aligns the number in exactly `width` characters: "12.50" in 6 becomes " 12.50", and
// "1234.50" in 5 becomes "*****", never a cut number that would read as another value.
std::string FormatNumber(double value, int width, int decimals) {
  if (!std::isfinite(value)) return std::string(static_cast<size_t>(width), '*');
  std::string text = DecimalText(value, decimals);
  if (static_cast<int>(text.size()) > width) return std::string(static_cast<size_t>(width), '*');
  return std::string(static_cast<size_t>(width) - text.size(), ' ') + text;
}

double ParseNumber(std::string_view text) {
  std::string packed;
  for (char c : text) {
    // Blanks are dropped wherever they stand, so "1 2" reads as 12.
    if (c != ' ') packed += c;
  }
  if (!LooksNumeric(packed)) return 0;
  std::string_view digits = packed;
  // from_chars takes a minus but no plus sign. digits[0] exists because LooksNumeric found a
  // digit.
  if (digits[0] == '+') digits.remove_prefix(1);
  double value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

void DecodeRecord(std::string_view record, const std::vector<FieldDef>& fields,
                  RecordBuffer& buffer) {
  *buffer.Deleted = !record.empty() && record[0] == '*';
  // Columns start after the deletion mark. The record must reach the start of every column, as
  // substr throws beyond the end.
  size_t at = 1;
  for (size_t i = 0; i < fields.size(); ++i) {
    std::string_view text = record.substr(at, fields[i].Width);
    // Moves on whatever the slot holds, so a column no variable reads still takes up its width.
    at += fields[i].Width;
    FieldSlot& slot = buffer.Fields[i].Slot;
    if (auto* t = std::get_if<TextSlot>(&slot)) {
      t->Value->assign(text);
    } else if (auto* b = std::get_if<bool*>(&slot)) {
      char c = text.empty() ? ' ' : text[0];
      **b = c == 'T' || c == 't' || c == 'Y' || c == 'y';
    } else if (auto* n = std::get_if<int32_t*>(&slot)) {
      **n = ToInt32(ParseNumber(text));
    } else if (auto* r = std::get_if<double*>(&slot)) {
      **r = ParseNumber(text);
    }
  }
}

std::string UnfitNumber(const RecordBuffer& buffer, const std::vector<FieldDef>& fields) {
  for (size_t i = 0; i < fields.size() && i < buffer.Fields.size(); ++i) {
    const FieldDef& def = fields[i];
    const FieldSlot& slot = buffer.Fields[i].Slot;
    double value = 0;
    if (auto* n = std::get_if<int32_t*>(&slot)) {
      value = **n;
    } else if (auto* r = std::get_if<double*>(&slot)) {
      value = **r;
    } else {
      continue;
    }
    // An asterisk can only come from FormatNumber giving up; once written, ParseNumber would read
    // it back as 0.
    if (FormatNumber(value, def.Width, def.Decimals).find('*') == std::string::npos) continue;
    std::string name = def.Name.substr(0, def.Name.find_last_not_of(' ') + 1);
    return name + " is N(" + std::to_string(def.Width) + "," + std::to_string(def.Decimals) +
           "): " + DecimalText(value, def.Decimals) + " does not fit";
  }
  return "";
}

std::string EncodeRecord(const RecordBuffer& buffer, const std::vector<FieldDef>& fields) {
  std::string record(1, *buffer.Deleted ? '*' : ' ');
  for (size_t i = 0; i < fields.size(); ++i) {
    const FieldDef& def = fields[i];
    const FieldSlot& slot = buffer.Fields[i].Slot;
    if (auto* t = std::get_if<TextSlot>(&slot)) {
      record += FitText(*t->Value, def.Width);
    } else if (auto* b = std::get_if<bool*>(&slot)) {
      // Adds one character, so an L field needs Width 1 for later columns to stay where
      // DecodeRecord looks.
      record += **b ? 'T' : 'F';
    } else if (auto* n = std::get_if<int32_t*>(&slot)) {
      record += FormatNumber(**n, def.Width, 0);
    } else if (auto* r = std::get_if<double*>(&slot)) {
      record += FormatNumber(**r, def.Width, def.Decimals);
    } else {
      // Only a table opened for reading has a column no variable holds; it is never written.
      record += std::string(def.Width, ' ');
    }
  }
  return record;
}

}  // namespace platform
