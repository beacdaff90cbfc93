// Error numbers by name, and the text of every number. Numbers 1 to 60 are DOS error codes,
// 100 to 106 and 200 to 209 the run-time library's, 150 to 162 the critical disk and
// device errors, the rest the toolkit's own.
#pragma once

#include <cstdint>
#include <string>

// The numbers the screen, dialogs, forms and menu layers raise, and those the application
// tells a remedy for. The platform's file
// services and table engine, which lie below this layer, name theirs where they raise them.
enum ErrorCode : uint16_t {
  kPathNotFound = 3,
  kFileAccessDenied = 5,
  kDiskWriteProtected = 19,
  kCriticalWriteProtected = 150,
  kNotADbaseFile = 210,
  kInvalidFieldType = 211,
  kRequestBeyondRange = 212,
  kUnexpectedEndOfFile = 213,
  kInvalidSize = 216,
  kInsufficientMemory = 217,
  kInvalidPointer = 218,  // also an empty window or mouse stack
  kInvalidParameter = 220,
  kUnbalancedPushPop = 228,
};

// The text that belongs to an error number; "Undefined error" for a number without one.
std::string ErrorText(uint16_t code);
