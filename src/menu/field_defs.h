// The field-definition array that the table definitions are built in before CreateDbf.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/storage/dbf_format.h"

namespace menu {

constexpr int kMaxFieldDefs = 128;

struct FieldDefTable {
  uint8_t FieldDefCount = 0;  // definitions in use, from the first
  std::array<platform::FieldDef, kMaxFieldDefs> FieldDefs;
};

// Clears the whole array and its count, before the definitions of one table are added.
void ClearFieldDefs();
// Appends one definition: the name cut to 10 characters and stored as given (CreateDbf
// writes it in upper case). A 129th definition has no room and raises 220.
void AddFieldDef(const std::string& name, char type, uint8_t width, uint8_t decimals);
// The definitions in use, as CreateDbf takes them.
std::span<const platform::FieldDef> FieldDefsInUse();

}  // namespace menu
