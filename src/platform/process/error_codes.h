// Error numbers by name, one table for every layer: the platform's file services and table
// engine raise them through RaiseFault, the layers above through RaiseError, and the errors
// layer gives each its text. Numbers 1 to 60 are DOS error codes, 100 to 106 and 200 to 209
// the run-time library's, 150 to 162 the critical disk and device errors, the rest the
// toolkit's own. A number without a name here is only ever shown, never raised.
#pragma once

#include <cstdint>

namespace platform {

enum ErrorCode : uint16_t {
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kFileAccessDenied = 5,
  kInvalidFileHandle = 6,
  kNotEnoughMemory = 8,
  kDiskWriteProtected = 19,
  kFileSharingViolation = 32,
  kDiskReadError = 100,
  kDiskWriteError = 101,  // also a full disk
  kCriticalWriteProtected = 150,
  kNotADbaseFile = 210,
  kInvalidFieldType = 211,
  kRequestBeyondRange = 212,
  kUnexpectedEndOfFile = 213,
  kNoDatabaseInUse = 215,
  kInvalidSize = 216,
  kInsufficientMemory = 217,
  kInvalidPointer = 218,  // also an empty window or mouse stack
  kInvalidParameter = 220,
  kUnbalancedPushPop = 228,
  kFileFormatNotSupported = 1300,
};

}  // namespace platform
