/*
 * Collects one table's field definitions in a single shared array: clear it, add each field in
 * order, then take the span.
 */
#include "menu/field_defs.h"

#include "errors/errors.h"

namespace menu {

namespace {
FieldDefTable table;
}

void ClearFieldDefs() {
  table = FieldDefTable{};
}

void AddFieldDef(const std::string& name, char type, uint8_t width, uint8_t decimals) {
  if (table.FieldDefCount >= kMaxFieldDefs) {
    errors::RaiseError(kInvalidParameter, "Too many field definitions [AddFieldDef]");
    return;
  }
  table.FieldDefs[table.FieldDefCount++] =
      platform::FieldDef{name.substr(0, 10), type, width, decimals};
}

// The span views the shared array itself, so use it before the next ClearFieldDefs.
std::span<const platform::FieldDef> FieldDefsInUse() {
  return std::span<const platform::FieldDef>(table.FieldDefs.data(), table.FieldDefCount);
}

}  // namespace menu
