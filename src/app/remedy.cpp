#include "app/remedy.h"

#include <algorithm>

#include "app/control_tables.h"
#include "errors/error_texts.h"
#include "platform/storage/dos_files.h"

namespace {

// The table engine's refusals of a table it cannot read as the program's table: not a
// table, an unreadable field, too few records, cut short, columns of another shape.
constexpr uint16_t kDamagedCodes[] = {kNotADbaseFile, kInvalidFieldType, kRequestBeyondRange,
                                      kUnexpectedEndOfFile, kInvalidSize};
// Write refusals: path not found (no CTL\ to write into), access denied, write-protected.
constexpr uint16_t kUnwritableCodes[] = {kPathNotFound, kFileAccessDenied, kDiskWriteProtected,
                                         kCriticalWriteProtected};

const char* const kControlTables[] = {kVerTable, kGsetTable, kFsetTable};

template <size_t N>
bool OneOf(uint16_t code, const uint16_t (&codes)[N]) {
  return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::string ControlRemedy(uint16_t code, const std::string& message) {
  // Something that is no file (a directory, a FIFO) where a table belongs cannot be opened
  // nor saved over, whatever the error said.
  for (const char* table : kControlTables) {
    if (message.find(table) != std::string::npos && platform::PathExists(table) &&
        !platform::FileExists(table))
      return std::string(table) + " is not a file: removing it makes a new one with the defaults.";
  }
  if (OneOf(code, kDamagedCodes)) {
    for (const char* table : kControlTables) {
      if (message.find(table) != std::string::npos)
        return std::string("Deleting ") + table + " makes a new one with the default values.";
    }
  }
  if (OneOf(code, kUnwritableCodes) && StartsWith(message, std::string("Error writing ") + kCtlDir))
    return "The directory CTL\\ cannot be written: the settings cannot be saved there.";
  return "";
}
