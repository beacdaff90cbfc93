// Keys for every screen: a byte at a time as the keyboard BIOS delivers them, or keys and
// clicks in declared mouse zones as uniform event records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "screen/input_events.h"

namespace screen {

// Keys. KeyWaiting: a key byte can be read without waiting; runs the help hook, which
// hands a help key to the help procedure (and throws away the keys typed ahead of it).
bool KeyWaiting();
// Waits for a key byte: the character, or 0 and then the scan code of an extended key.
uint8_t GetKey();
// A mouse-zone event or a key is waiting.
bool EventWaiting();
// Waits for the next key or zone event.
void ReadEvent(InputEvent& event);
// For a loop that has found no event waiting (EventWaiting() was false) and has nothing
// to do before the tick `until` (none: nothing at all): sleeps until a key or a mouse
// report may be waiting, a signal has come, or that tick. Polling loops call it instead
// of polling again at once, so that a screen left alone costs no wake-ups.
void WaitForEvent(std::optional<uint32_t> until = std::nullopt);
// The zone key of the mouse event that ReadEvent would return next; 0 when none is waiting
// (or no mouse is present). Lets a waiting loop tell a click from a key before reading it.
uint16_t PendingZoneKey();
// Writes `text` at the cursor (when not empty) and waits for a key or a left or right click
// anywhere; the event is thrown away.
void WaitKey(const std::string& text);

}  // namespace screen
