// One field visit of a read: entering the field, its key loop, the mouse, and where the
// read goes when the field is left. ReadGets (read_gets.cpp) runs the visits.
#pragma once

#include <cstdint>

#include "forms/forms_state.h"
#include "forms/get_entry.h"

namespace forms {

constexpr int kReadEnds = -1;                // the next field when the read ends
constexpr uint16_t kRightClickKey = 0x8001;  // the zone covering the whole screen

// One read in progress.
struct ReadInProgress {
  int level = 1;
  int count = 0;        // the GETs of the read
  int startColumn = 0;  // handed over by a mouse jump; 0 = none
  uint16_t cursorShape = 0;

  GetTable* Table() const { return Forms().Levels[level].Table.get(); }
  bool HasField(int n) const { return Table() != nullptr && n >= 1 && n <= Table()->Count; }
};

// Edits field `number` of the read until it is left, stores its text and shows it again;
// returns the field to go to next, or kReadEnds.
int EditField(ReadInProgress& r, int number);

}  // namespace forms
