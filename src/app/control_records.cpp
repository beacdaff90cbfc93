#include "app/control_records.h"

platform::RecordBuffer BufferOf(VersionRec& record) {
  return platform::RecordBuffer{&record.Deleted, {&record.NUM}};
}

platform::RecordBuffer BufferOf(GlobalRec& record) {
  return platform::RecordBuffer{
      &record.Deleted,
      {platform::TextSlot{&record.ULOGPATH, 45}, &record.PRIV, &record.AFIELD, &record.AFLAG}};
}

platform::RecordBuffer BufferOf(FieldRec& record) {
  return platform::RecordBuffer{
      &record.Deleted, {platform::TextSlot{&record.TEXT, 11}, &record.ACTIVE, &record.REQUIRED}};
}
