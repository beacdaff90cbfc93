#include "platform/storage/table_columns.h"

#include <cstddef>

#include "platform/storage/ascii_case.h"

namespace platform {
namespace {

// Names are kept in upper case by dBase; other writers pad them with blanks or keep the
// case they were given.
std::string NameKey(const std::string& name) {
  return AsciiUpper(std::string_view(name).substr(0, name.find_last_not_of(' ') + 1));
}

std::string Shape(const FieldDef& def) {
  return std::string(1, def.Type) + " width " + std::to_string(def.Width) + " decimals " +
         std::to_string(def.Decimals);
}

// The shape as dBase writes it in a structure listing: C(45), N(3,0), L.
std::string ShortShape(const FieldDef& def) {
  if (def.Type == 'L') return "L";
  if (def.Type == 'C') return "C(" + std::to_string(def.Width) + ")";
  return std::string(1, def.Type) + "(" + std::to_string(def.Width) + "," +
         std::to_string(def.Decimals) + ")";
}

bool SameShape(const FieldDef& a, const FieldDef& b) {
  return a.Type == b.Type && a.Width == b.Width && a.Decimals == b.Decimals;
}

// A column the field can be read from and written to: of the type the program made it with,
// and one its variable holds. A number without decimals may have any width, as the record
// size counts it alike: it is read and written in the width the table gives it.
bool Binds(const BufferField& field, const FieldDef& column) {
  return column.Type == field.Column.Type && SlotFits(field.Slot, column);
}

// A column whose value the field's variable holds whole, to be read but not written: a
// text no wider than the variable's, or one that Binds.
bool Readable(const BufferField& field, const FieldDef& column) {
  const auto* text = std::get_if<TextSlot>(&field.Slot);
  if (text != nullptr && column.Type == 'C') return column.Width <= text->Width;
  return Binds(field, column);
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

// The first column of that name not taken yet by another field.
size_t FindColumn(const std::vector<FieldDef>& columns, const std::string& name,
                  const std::vector<bool>& taken) {
  std::string key = NameKey(name);
  for (size_t i = 0; i < columns.size(); ++i) {
    if (!taken[i] && NameKey(columns[i].Name) == key) return i;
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
    size_t j = FindColumn(columns, name, taken);
    if (j == kNotFound) {
      return "Field " + name + " missing in " + table + " [USE]\n\rExpected " + Shape(field.Column);
    }
    if (!Binds(field, columns[j])) {
      const std::string kept = SameShape(columns[j], field.Column)
                                   ? "kept by the program in " + VariableKind(field.Slot)
                                   : "expected " + Shape(field.Column);
      return "Field " + name + " of " + table + " does not fit [USE]\n\rFound " +
             Shape(columns[j]) + ", " + kept;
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

std::string MisfitColumn(const RecordBuffer& buffer, const std::vector<FieldDef>& columns) {
  std::vector<bool> taken(columns.size(), false);
  for (const BufferField& field : buffer.Fields) {
    const std::string name = NameKey(field.Column.Name);
    size_t j = FindColumn(columns, name, taken);
    if (j == kNotFound) {
      return "The table has no field " + name + ", which the program keeps as " +
             ShortShape(field.Column) + ".";
    }
    taken[j] = true;
    if (!Binds(field, columns[j])) {
      return "The field " + name + " of the table is " + ShortShape(columns[j]) +
             ", the program keeps it as " + ShortShape(field.Column) + ".";
    }
  }
  for (size_t j = 0; j < columns.size(); ++j) {
    if (!taken[j]) return "The field " + NameKey(columns[j].Name) + " is not one of the program's.";
  }
  return "";
}

std::vector<std::string> BindReadableColumns(RecordBuffer& buffer,
                                             const std::vector<FieldDef>& columns) {
  std::vector<bool> taken(columns.size(), false);
  std::vector<BufferField> bound;
  for (const FieldDef& column : columns) bound.push_back({column, std::monostate{}});
  std::vector<std::string> names;
  for (const BufferField& field : buffer.Fields) {
    size_t j = FindColumn(columns, field.Column.Name, taken);
    if (j == kNotFound) continue;
    taken[j] = true;
    if (!Readable(field, columns[j])) continue;
    bound[j].Slot = field.Slot;
    names.push_back(NameKey(field.Column.Name));
  }
  buffer.Fields = std::move(bound);
  return names;
}

}  // namespace platform
