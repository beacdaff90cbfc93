#include "platform/storage/table_columns.h"

#include <cstddef>

namespace platform {
namespace {

// Names are kept in upper case by dBase; other writers pad them with blanks or keep the
// case they were given.
std::string NameKey(const std::string& name) {
  std::string key = name.substr(0, name.find_last_not_of(' ') + 1);
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

std::string Shape(const FieldDef& def) {
  return std::string(1, def.Type) + " width " + std::to_string(def.Width) + " decimals " +
         std::to_string(def.Decimals);
}

bool SameShape(const FieldDef& a, const FieldDef& b) {
  return a.Type == b.Type && a.Width == b.Width && a.Decimals == b.Decimals;
}

// What the program keeps a field in, for a column the table has as expected but whose
// variable cannot hold it.
std::string VariableKind(const FieldSlot& slot) {
  if (const auto* text = std::get_if<TextSlot>(&slot))
    return "text of width " + std::to_string(text->Width);
  if (std::holds_alternative<bool*>(slot)) return "a logical";
  if (std::holds_alternative<int32_t*>(slot)) return "a whole number";
  return "a number with decimals";
}

constexpr size_t kNotFound = static_cast<size_t>(-1);

size_t FindColumn(const std::vector<FieldDef>& columns, const std::string& name) {
  std::string key = NameKey(name);
  for (size_t i = 0; i < columns.size(); ++i) {
    if (NameKey(columns[i].Name) == key) return i;
  }
  return kNotFound;
}

}  // namespace

std::string MatchColumns(RecordBuffer& buffer, const std::vector<FieldDef>& columns,
                         const std::string& table) {
  std::vector<size_t> at(buffer.Fields.size());
  std::vector<bool> taken(columns.size(), false);
  for (size_t i = 0; i < buffer.Fields.size(); ++i) {
    const BufferField& field = buffer.Fields[i];
    const std::string name = NameKey(field.Column.Name);
    size_t j = FindColumn(columns, name);
    if (j == kNotFound || taken[j]) {
      return "Field " + name + " missing in " + table + " [USE]\n\rExpected " + Shape(field.Column);
    }
    if (!SameShape(columns[j], field.Column)) {
      return "Field " + name + " of " + table + " does not fit [USE]\n\rFound " +
             Shape(columns[j]) + ", expected " + Shape(field.Column);
    }
    if (!SlotFits(field.Slot, columns[j])) {
      return "Field " + name + " of " + table + " does not fit [USE]\n\rFound " +
             Shape(columns[j]) + ", kept by the program in " + VariableKind(field.Slot);
    }
    at[i] = j;
    taken[j] = true;
  }
  // Table order, leaving out the columns no field asked for.
  std::vector<BufferField> ordered;
  ordered.reserve(buffer.Fields.size());
  for (size_t j = 0; j < columns.size(); ++j) {
    for (size_t i = 0; i < buffer.Fields.size(); ++i) {
      if (at[i] == j) ordered.push_back(buffer.Fields[i]);
    }
  }
  buffer.Fields = std::move(ordered);
  return "";
}

}  // namespace platform
