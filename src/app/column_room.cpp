#include "app/column_room.h"

#include <cstdint>

#include "forms/conversions.h"
#include "platform/storage/ascii_case.h"

namespace app {

namespace {

// Names as dBase compares them: upper case, without the blanks some writers pad with.
std::string NameKey(const std::string& name) {
  return platform::AsciiUpper(std::string_view(name).substr(0, name.find_last_not_of(' ') + 1));
}

// The largest whole number a numeric column of this width holds: 99 for N(2,0). Widths of
// ten digits and more hold every value of the program's 32-bit fields.
int64_t LargestIn(const platform::FieldDef& column) {
  int64_t largest = 0;
  for (int i = 0; i < column.Width && i < 10; ++i) largest = largest * 10 + 9;
  return column.Width >= 10 ? INT64_MAX : largest;
}

}  // namespace

const platform::FieldDef* ColumnOfRule(const forms::FieldRule& rule,
                                       const std::vector<platform::FieldDef>& columns) {
  std::string name = NameKey(rule.Name.substr(rule.Name.find('.') + 1));
  for (const platform::FieldDef& column : columns)
    if (NameKey(column.Name) == name) return &column;
  return nullptr;
}

std::string NarrowedHigh(const forms::FieldRule& rule,
                         const std::vector<platform::FieldDef>& columns) {
  if (rule.Type != forms::FieldType::LongInt || rule.RangeHigh.empty()) return "";
  const platform::FieldDef* column = ColumnOfRule(rule, columns);
  if (column == nullptr || column->Type != 'N' || column->Decimals != 0) return "";
  int64_t largest = LargestIn(*column);
  if (largest >= static_cast<int64_t>(forms::TextToLong(rule.RangeHigh))) return "";
  return std::to_string(largest);
}

void FitRangesToColumns(std::vector<forms::FieldRule>& rules,
                        const std::vector<platform::FieldDef>& columns) {
  for (forms::FieldRule& rule : rules)
    if (std::string high = NarrowedHigh(rule, columns); !high.empty()) rule.RangeHigh = high;
}

std::string NarrowingNote(const forms::FieldRule& rule,
                          const std::vector<platform::FieldDef>& columns) {
  if (NarrowedHigh(rule, columns).empty()) return "";
  const platform::FieldDef* column = ColumnOfRule(rule, columns);
  return NameKey(column->Name) + " is N(" + std::to_string(column->Width) + ",0) in the table";
}

}  // namespace app
