// The keys a terminal sends, as the keyboard BIOS would have delivered them. The table is
// built, once the terminal first sends something, from its terminfo key strings and the
// fixed forms of xterm and the Linux console, which many terminals send whatever terminfo
// says.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/console/console.h"

namespace platform {

// A decoded key and the shift flags (kLeftShift, kCtrl, kAlt) the terminal reported with it.
struct KeyEntry {
  BiosKey Key;
  uint8_t Shift = 0;
  bool operator==(const KeyEntry&) const = default;
};

// Byte sequence -> key.
using KeyTable = std::map<std::string, KeyEntry>;

// Terminfo capability name -> string, as read for one terminal ("kf1" -> "\x1bOP").
using TerminfoKeys = std::map<std::string, std::string>;

// The terminfo key capabilities the table is built from (standard and extended names).
const std::vector<std::string>& TerminfoKeyNames();

// The full table for a terminal: the fixed forms, then its own strings over them.
KeyTable BuildKeyTable(const TerminfoKeys& terminfo);

// An ordinary character key as the BIOS delivers it: character and US-layout scan code.
KeyEntry CharacterKey(uint8_t ch);

// A character typed with Alt (the terminal sent Esc before it).
KeyEntry AltKey(uint8_t ch);

// How many milliseconds a lone Esc waits for the rest of a key sequence, from the text of
// ESCDELAY (null when it is not set): a whole number of 0 to 1000, larger numbers taken as
// 1000; 40 when it is not set or not a number.
int EscDelayFromText(const char* text);

// `key`, a key of the table, held with Alt: the function, cursor and editing keys take
// their Alt scan codes (Alt-F1 104, Alt-Up 152, Alt-Del 163, ...), whatever Shift or Ctrl
// came with them; a character of the table (keypad, Enter) is that character with Alt.
KeyEntry WithAlt(const KeyEntry& key);

}  // namespace platform
