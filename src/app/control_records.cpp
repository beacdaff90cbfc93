/*
 * Pairs each table column with the address of a record member, so the views point into the
 * caller's record and hold no values.
 */
#include "app/control_records.h"

namespace app {

namespace {
platform::FieldDef Column(const char* name, char type, uint8_t width, uint8_t decimals = 0) {
  return platform::FieldDef{name, type, width, decimals};
}
}  // namespace

platform::RecordBuffer BufferOf(VersionRec& record) {
  // Width 5 counts the point: 99.99 is the largest NUM.
  return platform::RecordBuffer{&record.Deleted, {{Column("NUM", 'N', 5, 2), &record.NUM}}};
}

platform::RecordBuffer BufferOf(GlobalRec& record) {
  // A changed column also changes kGlobalRecordSize: 1 + 46 + 3 * 4 = 59.
  return platform::RecordBuffer{
      &record.Deleted,
      {{Column("ULOGPATH", 'C', 45), platform::TextSlot{&record.ULOGPATH, 45}},
       {Column("PRIV", 'N', 3), &record.PRIV},
       {Column("AFIELD", 'N', 1), &record.AFIELD},
       {Column("AFLAG", 'N', 1), &record.AFLAG}}};
}

platform::RecordBuffer BufferOf(FieldRec& record) {
  // These columns repeat the ones CreateFsetTable gives a new table; change both together.
  return platform::RecordBuffer{&record.Deleted,
                                {{Column("TEXT", 'C', 11), platform::TextSlot{&record.TEXT, 11}},
                                 {Column("ACTIVE", 'L', 1), &record.ACTIVE},
                                 {Column("REQUIRED", 'N', 2), &record.REQUIRED}}};
}

}  // namespace app
