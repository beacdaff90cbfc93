// The record buffers of the three control tables: one record of each as native values,
// and the sizes that USE checks against the tables' fields.
#pragma once

#include <cstdint>
#include <string>

#include "platform/storage/record_buffer.h"

namespace app {

// CTL\_VER.DBF: the version of the control data.
struct VersionRec {
  bool Deleted = false;
  double NUM = 0;  // N 5.2
};

// CTL\_GSET.DBF: the global settings.
struct GlobalRec {
  bool Deleted = false;
  std::string ULOGPATH;  // C 45: directory of the BBS user log
  int32_t PRIV = 0;      // N 3: privilege level granted after registration
  int32_t AFIELD = 0;    // N 1: authorisation field to set
  int32_t AFLAG = 0;     // N 1: flag to set in that field
};

// CTL\_FSET.DBF: one questionnaire field.
struct FieldRec {
  bool Deleted = false;
  std::string TEXT;      // C 11: label shown to the caller
  bool ACTIVE = false;   // L: the field is shown
  int32_t REQUIRED = 0;  // N 2: 1 must be answered, or a minimum length
};

// flag + NUM (double); flag + 46 + 3 integers; flag + 12 + logical + integer.
constexpr int kVersionRecordSize = 9;
constexpr int kGlobalRecordSize = 59;
constexpr int kFieldRecordSize = 18;

// The buffer views that USE reads into; `record` must stay live while its table is open.
platform::RecordBuffer BufferOf(VersionRec& record);
platform::RecordBuffer BufferOf(GlobalRec& record);
platform::RecordBuffer BufferOf(FieldRec& record);

}  // namespace app
