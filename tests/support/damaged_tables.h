// Questionnaire tables damaged in the ways a table engine must refuse (or may take), each
// with the error it ends in: the fixtures of the table tests and of `veldconf check`.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

using Damage = std::function<void(std::string&)>;

struct DamagedCase {
  const char* What;
  Damage Change;  // applied to the bytes of a sound CTL\_FSET.DBF
  uint16_t Code;  // 0: the table opens and all eleven records read
  const char* Message;
  // For a table of another record size, the column at fault as the remedy names it.
  const char* Misfit = "";
};

std::span<const DamagedCase> DamagedFieldTables();
